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

namespace kadotag {
namespace {
namespace fs = std::filesystem;

class ScriptedSearch : public SearchProgress {
 public:
  explicit ScriptedSearch(int folders_before_cancel)
      : left_(folders_before_cancel) {}
  bool FolderSearched(std::size_t) override {
    if (left_ > 0 && --left_ == 0) cancelled_ = true;
    return !cancelled_;
  }
  void Finish() override {}
  bool cancelled() const override { return cancelled_; }

 private:
  int left_;
  bool cancelled_ = false;
};

class FakeFrontEnd : public FrontEnd {
 public:
  FakeFrontEnd(std::string root, std::vector<Answer> answers,
               int folders_before_cancel)
      : root_(std::move(root)),
        answers_(std::move(answers)),
        folders_before_cancel_(folders_before_cancel) {}

  Answer Ask(const Proposal& p) override {
    events.push_back("ask " + Relative(p.path) + " " +
                     std::to_string(p.position) + "/" +
                     std::to_string(p.count) + " " + std::to_string(p.width) +
                     "x" + std::to_string(p.height) + " " +
                     std::string(p.fourcc) + " " + std::string(p.new_name));
    if (next_ == answers_.size()) return Answer::kNo;
    return answers_[next_++];
  }
  void Warn(const std::string& path, FileProblem problem,
            std::error_code) override {
    events.push_back((problem == FileProblem::kCannotOpen ? "cannot-open "
                                                          : "cannot-rename ") +
                     Relative(path));
  }
  void ShowAbout(const std::string&) override { events.push_back("about"); }
  void ShowCodecTableError(const std::vector<std::string>& places,
                           std::error_code) override {
    std::string event = "codec-table-error";
    for (const std::string& place : places) event += " " + Relative(place);
    events.push_back(event);
  }
  void ShowStopped() override { events.push_back("stopped"); }
  void ShowSummary(const BatchSummary& summary) override {
    events.push_back("summary " + std::to_string(summary.renamed) + "/" +
                     std::to_string(summary.skipped) + "/" +
                     std::to_string(summary.failed));
  }
  void ReportMissingPath(const std::string& path, std::error_code) override {
    events.push_back("missing " + Relative(path));
  }
  std::unique_ptr<SearchProgress> StartSearch() override {
    return std::make_unique<ScriptedSearch>(folders_before_cancel_);
  }

  std::vector<std::string> events;

 private:
  // Paths below the root as written in the cases, with "/".
  std::string Relative(std::string_view path) const {
    std::string relative(path);
    if (relative.rfind(root_, 0) == 0) relative.erase(0, root_.size() + 1);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return relative;
  }

  std::string root_;
  std::vector<Answer> answers_;
  std::size_t next_ = 0;
  int folders_before_cancel_;
};

struct Case {
  const char* name;
  // Files to lay out: "xvid" is an AVI file of 64x48 with FourCC XVID,
  // anything else a file of that text.
  std::vector<std::pair<const char*, const char*>> files;
  std::vector<std::string> arguments;  // below the root
  std::vector<Answer> answers;
  std::vector<std::string> events;
  Outcome outcome;
  std::vector<std::string> after;  // every file below the root at the end
  int folders_before_cancel = 0;   // 0: the search is never cancelled
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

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
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("kadotag-batch-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" +
             std::to_string(::testing::UnitTest::GetInstance()
                                ->current_test_info()
                                ->result()
                                ->total_part_count()) +
             GetParam().name);
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Lay(const char* relative, const char* content) const {
    const fs::path path = root_ / fs::path(relative).make_preferred();
    fs::create_directories(path.parent_path());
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
        files.push_back(
            entry.path().lexically_relative(root_).generic_string());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  fs::path root_;
};

TEST_P(BatchTest, DecidesAsTheAnswersSay) {
  const Case& c = GetParam();
  Lay("codec.txt", "XVID\tXviD MPEG-4\n");
  for (const auto& [relative, content] : c.files) Lay(relative, content);
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) {
    arguments.push_back(Path(argument));
  }
  FakeFrontEnd front_end(root_.string(), c.answers, c.folders_before_cancel);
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
  const fs::path root =
      fs::temp_directory_path() /
      ("kadotag-batch-table-" +
       std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(root);
  fs::create_directories(root / "folder.txt");
  fs::copy_file(fs::path(KADOTAG_TEST_DATA) / "xvid_64x48.avi", root / "a.avi");
  const std::string avi = (root / "a.avi").string();
  const std::string missing = (root / "missing.txt").string();
  const std::string folder = (root / "folder.txt").string();
  for (const auto& places : std::vector<std::vector<std::string>>{
           {missing}, {missing, folder}, {folder, missing}}) {
    FakeFrontEnd front_end(root.string(), {Answer::kYes}, 0);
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
  fs::remove_all(root);
}

}  // namespace
}  // namespace kadotag
