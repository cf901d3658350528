// The batch's decisions against a front end that records what it is asked
// and answers from a script: the order of questions, Cancel, failures and
// the outcome, paths that name nothing, the codec-table error.
#include "app/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <vector>

#include "tests/support/fake_front_end.h"
#include "tests/support/temp_folder.h"

namespace kadotag {
namespace {
namespace fs = std::filesystem;

// One renaming batch from start to end: the files it begins with and the script it follows, then
// the reports, outcome and files it must leave.
struct Case {
  const char* name;
  // Files to lay out: "xvid" is an AVI file of 64x48 with FourCC XVID,
  // anything else a file of that text.
  std::vector<std::pair<const char*, const char*>> files;
  std::vector<std::string> arguments;  // below the root
  // Used up in order, one per question. The cases that give none but still expect a question
  // expect its file to count as skipped, with no stop reported.
  std::vector<Answer> answers;
  // Compared whole and in order, so one report too many fails the case too. A question reads path,
  // position/count, frame size, FourCC and proposed name; a summary reads renamed/skipped/failed.
  std::vector<std::string> events;
  Outcome outcome;
  // Kept in byte order to match FilesBelowRoot: '(' sorts before '.', so a(64x48 XviD MPEG-4).avi
  // comes before a.avi. The codec table is listed as well.
  std::vector<std::string> after;  // every file below the root at the end
  int folders_before_cancel = 0;   // 0: the search is never cancelled
};

// GoogleTest finds this by argument-dependent lookup when it reports a parameter; without it a
// failure would show the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// In the Cancel case the answer comes at position 1 of 3: that file counts as skipped and AskEach
// adds 3 - 1 for the rest, giving 0/3/0. There c.avi is no AVI file, but its turn never comes, so
// the outcome stays kNoFailure. In the cancelled search, Collect returns before it looks at the
// last path, so that path is neither reported nor counted as a failure.
const Case kCases[] = {
    {"AsksInNameOrderAndRenamesOnYes",
     {{"d/b.avi", "xvid"}, {"d/A.avi", "xvid"}, {"d/c.txt", "xvid"}},
     {"d"},
     {Answer::kNo, Answer::kYes},
     {"ask d/A.avi 1/2 64x48 XVID A(64x48 XviD MPEG-4).avi",
      "ask d/b.avi 2/2 64x48 XVID b(64x48 XviD MPEG-4).avi", "summary 1/1/0"},
     Outcome::kNoFailure,
     {"codec.txt", "d/A.avi", "d/b(64x48 XviD MPEG-4).avi", "d/c.txt"}},
    {"CancelStopsTheBatchWithAReport",
     {{"a.avi", "xvid"}, {"b.avi", "xvid"}, {"c.avi", "not an AVI file"}},
     {"a.avi", "b.avi", "c.avi"},
     {Answer::kCancel},
     {"ask a.avi 1/3 64x48 XVID a(64x48 XviD MPEG-4).avi", "stopped",
      "summary 0/3/0"},
     Outcome::kNoFailure,
     {"a.avi", "b.avi", "c.avi", "codec.txt"}},
    {"AFileThatCannotBeOpenedFailsTheRunButNotTheBatch",
     {{"a.avi", "not an AVI file"}, {"b.avi", "xvid"}},
     {"a.avi", "b.avi"},
     {Answer::kYes},
     {"cannot-open a.avi", "ask b.avi 2/2 64x48 XVID b(64x48 XviD MPEG-4).avi",
      "summary 1/0/1"},
     Outcome::kFileFailed,
     {"a.avi", "b(64x48 XviD MPEG-4).avi", "codec.txt"}},
    {"ARenameOntoATakenNameIsRefused",
     {{"a.avi", "xvid"}, {"a(64x48 XviD MPEG-4).avi", "taken"}},
     {"a.avi"},
     {Answer::kYes},
     {"ask a.avi 1/1 64x48 XVID a(64x48 XviD MPEG-4).avi",
      "cannot-rename a.avi"},
     // Nothing renamed or passed over: no summary.
     Outcome::kFileFailed,
     {"a(64x48 XviD MPEG-4).avi", "a.avi", "codec.txt"}},
    {"MissingPathsAreReportedBeforeTheQuestions",
     {{"a.avi", "xvid"}},
     {"nothing.avi", "a.avi", "no/such"},
     {},
     {"missing nothing.avi", "missing no/such",
      "ask a.avi 1/1 64x48 XVID a(64x48 XviD MPEG-4).avi", "summary 0/1/0"},
     Outcome::kFileFailed,
     {"a.avi", "codec.txt"}},
    {"OneFileReachedTwiceIsAskedOnce",
     {{"d/a.avi", "xvid"}},
     {"d/a.avi", "d", "d/a.avi"},
     {},
     {"ask d/a.avi 1/1 64x48 XVID a(64x48 XviD MPEG-4).avi", "summary 0/1/0"},
     Outcome::kNoFailure,
     {"codec.txt", "d/a.avi"}},
    {"ASearchCancelledEndsBeforeAnyQuestion",
     {{"d/a.avi", "xvid"}, {"d/e/b.avi", "xvid"}, {"c.avi", "not AVI"}},
     {"c.avi", "d", "nothing"},
     {},
     {},
     Outcome::kNoFailure,
     {"c.avi", "codec.txt", "d/a.avi", "d/e/b.avi"},
     1},
    {"NoPathsShowTheAbout",
     {{"a.avi", "xvid"}},
     {},
     {},
     {"about"},
     Outcome::kNoFailure,
     {"a.avi", "codec.txt"}},
};

class BatchTest : public ::testing::TestWithParam<Case> {
 protected:
  // Makes the parent folders first, since an ofstream would fail without a word in a missing one.
  void Lay(const char* relative, const char* content) const {
    const fs::path path = root_ / fs::path(relative).make_preferred();
    fs::create_directories(path.parent_path());
    // Compared as a string: == on the bare pointers would compare addresses.
    if (std::string(content) == "xvid") {
      fs::copy_file(fs::path(KADOTAG_TEST_DATA) / "xvid_64x48.avi", path);
    } else {
      std::ofstream(path, std::ios::binary) << content;
    }
  }

  std::string Path(const std::string& relative) const {
    return (root_ / fs::path(relative).make_preferred()).string();
  }

  std::vector<std::string> FilesBelowRoot() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (entry.is_regular_file()) {
        // Forward slashes on every system, as the cases are written.
        files.push_back(
            entry.path().lexically_relative(root_).generic_string());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  const TempFolder folder_{"batch"};
  // Bound from folder_, so it must stay declared after it: members are initialised in declaration
  // order.
  const fs::path& root_ = folder_.path();
};

TEST_P(BatchTest, DecidesAsTheAnswersSay) {
  const Case& c = GetParam();
  Lay("codec.txt", "XVID\tXviD MPEG-4\n");
  for (const auto& [relative, content] : c.files) Lay(relative, content);
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) {
    arguments.push_back(Path(argument));
  }
  FakeFrontEnd front_end(root_.string());
  front_end.answers = c.answers;
  front_end.folders_before_cancel = c.folders_before_cancel;
  // The only table place is inside the test folder, so a table of the user's own cannot change the
  // proposals.
  const BatchParts parts(front_end, kNoJournal, {Path("codec.txt")},
                         BatchWay::kUsual);
  EXPECT_EQ(ProcessBatch(parts, BatchTask::kRename, arguments), c.outcome);
  EXPECT_EQ(front_end.events, c.events);
  EXPECT_EQ(FilesBelowRoot(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The places are reported in the order they count; an unreadable table
// (a folder in its place) ends the batch as a missing one does.
TEST(BatchCodecTable, AMissingOrUnreadableTableEndsTheBatchFirst) {
  const TempFolder temp("batch-table");
  const fs::path& root = temp.path();
  fs::create_directories(root / "folder.txt");
  fs::copy_file(fs::path(KADOTAG_TEST_DATA) / "xvid_64x48.avi", root / "a.avi");
  const std::string avi = (root / "a.avi").string();
  const std::string missing = (root / "missing.txt").string();
  const std::string folder = (root / "folder.txt").string();
  // {missing} is taken without a look and fails on loading; {missing, folder} falls through to the
  // last place, a folder; {folder, missing} stops at the folder, because CodecTableInUse takes the
  // first place that holds anything.
  for (const auto& places : std::vector<std::vector<std::string>>{
           {missing}, {missing, folder}, {folder, missing}}) {
    FakeFrontEnd front_end(root.string());
    // Ready so that a batch that wrongly went on would rename a.avi and fail the last check.
    front_end.answers = {Answer::kYes};
    const BatchParts parts(front_end, kNoJournal, places, BatchWay::kUsual);
    EXPECT_EQ(ProcessBatch(parts, BatchTask::kRename, {avi}),
              Outcome::kNoCodecTable);
    std::string expected = "codec-table-error";
    for (const std::string& place : places) {
      expected += " " + fs::path(place).filename().string();
    }
    EXPECT_EQ(front_end.events, std::vector<std::string>{expected});
  }
  EXPECT_TRUE(fs::exists(root / "a.avi"));
}

}  // namespace
}  // namespace kadotag
