// Every way into a batch reaches the same journal: the command line, the
// chooser, a drop on the list, --undo, and the ways the options ask for.
// A way that lost the journal would rename without recording anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/batch.h"
#include "tests/support/fake_front_end.h"
#include "tests/support/temp_folder.h"

namespace kadotag {
namespace {
namespace fs = std::filesystem;

// What the table and the 64x48 XVID clip add before the extension. Defined above kRenamedA,
// kRenamedB and kCases, which are built from it and initialised in the order they stand here.
const std::string kTag = "(64x48 XviD MPEG-4)";

// Writes down what the batch records, by the new names' file names.
class FakeJournal : public RenameJournal {
 public:
  std::optional<JournalProblem> Intent(const platform::PinnedFile&,
                                       const std::string& to) override {
    events.push_back("intent " + fs::path(to).filename().string());
    return std::nullopt;
  }
  void Outcome(bool renamed) override {
    events.push_back(renamed ? "renamed" : "failed");
  }
  // The id must not be empty: ListBatch would take that for a batch the journal does not hold, and
  // call Finish instead of FinishOfferingUndo. FakeList leaves the latter at its default, which
  // finishes and returns no list, so no undo starts.
  std::string EndBatch() override {
    events.push_back("end");
    return "batch";
  }
  // Gives one made-up rename whatever the id, so an undo case needs no batch run before it.
  LastBatch ReadBatch(const std::string& id) override {
    events.push_back("read " + id);
    LastBatch batch;
    Reversal reversal;
    reversal.rename = {folder, "a.avi", "a" + kTag + ".avi"};
    batch.reversals.push_back(reversal);
    return batch;
  }
  // Only notes the call: no file is moved, and d/a.avi stays as laid out.
  ReversalOutcome Reverse(const Reversal& reversal) override {
    events.push_back("reverse " + reversal.rename.new_name);
    return {};
  }

  std::string folder;
  std::vector<std::string> events;
};

// Chooses every row that can be renamed, except in a dry run; the first
// Choose answers early for a drop where one is set.
class FakeList : public BatchList {
 public:
  FakeList(bool rename, std::vector<std::string> drop)
      : rename_(rename), drop_(std::move(drop)) {}

  std::unique_ptr<SearchProgress> StartSearch() override {
    return std::make_unique<ScriptedSearch>();
  }
  // Each case that reaches a list names or chooses a folder with a video file in it, so a call
  // here is a failure.
  void NothingFound(const std::vector<std::string>&) override {
    ADD_FAILURE() << "nothing found";
  }
  // Stored by index, not appended: a row can be shown again when its problem changes, and the last
  // state counts.
  bool Show(std::size_t index, const ListedFile& file) override {
    if (rows_.size() <= index) rows_.resize(index + 1);
    rows_[index] = file.problem == RowProblem::kNone;
    return true;
  }
  std::vector<std::size_t> Choose() override {
    std::vector<std::size_t> chosen;
    // With a drop set, the first call only arms TakeDropped. In DropOnTheList the batch then lists
    // e/b.avi too and asks again; drop_ is empty by now, so both rows are chosen.
    if (!drop_.empty()) {
      dropping_ = true;
      return {0};  // unused: the drop comes first
    }
    // A dry run never enters the loop and so chooses nothing.
    for (std::size_t i = 0; rename_ && i < rows_.size(); ++i) {
      if (rows_[i]) chosen.push_back(i);
    }
    return chosen;
  }
  std::vector<std::string> TakeDropped() override {
    if (!dropping_) return {};
    dropping_ = false;
    // Emptying drop_ is what ends ListBatch's loop: otherwise the next Choose would offer the same
    // drop again.
    return std::exchange(drop_, {});
  }
  void ShowOutcome(std::size_t, const RenameOutcome&) override {}
  void Finish(const BatchSummary&) override {}

 private:
  bool rename_;
  std::vector<std::string> drop_;
  bool dropping_ = false;
  std::vector<bool> rows_;
};

struct Case {
  const char* name;
  BatchTask task;
  BatchWay way;
  // Folders below the root: on the command line, chosen, dropped.
  std::vector<std::string> named;
  // Nothing stands for a front end without a chooser, which is not the same as an empty choice;
  // consulted only by a rename with no named paths.
  std::optional<std::vector<std::string>> chosen;
  std::vector<std::string> dropped;
  std::vector<std::string> journal;
  int asked_reversals;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string kRenamedA = "intent a" + kTag + ".avi";
const std::string kRenamedB = "intent b" + kTag + ".avi";

// DryRun still expects "end", since ListBatch closes the journal's batch even when no row was
// chosen. OneByOne gets no list and goes through AskEach, yet must record the same as the list
// does. UndoYes differs from Undo only in the count of questions, 0 against 1.
const Case kCases[] = {
    {"CommandLine",
     BatchTask::kRename,
     BatchWay::kUsual,
     {"d"},
     std::nullopt,
     {},
     {kRenamedA, "renamed", "end"},
     0},
    {"Chooser",
     BatchTask::kRename,
     BatchWay::kUsual,
     {},
     std::vector<std::string>{"d"},
     {},
     {kRenamedA, "renamed", "end"},
     0},
    // The dropped folder holds a.avi again, by another path: listed once.
    {"DropOnTheList",
     BatchTask::kRename,
     BatchWay::kUsual,
     {"d"},
     std::nullopt,
     {"e", "d/../d/a.avi"},
     {kRenamedA, "renamed", kRenamedB, "renamed", "end"},
     0},
    {"DryRun",
     BatchTask::kRename,
     BatchWay::kDryRun,
     {"d"},
     std::nullopt,
     {},
     {"end"},
     0},
    {"Yes",
     BatchTask::kRename,
     BatchWay::kYes,
     {"d"},
     std::nullopt,
     {},
     {kRenamedA, "renamed", "end"},
     0},
    {"OneByOne",
     BatchTask::kRename,
     BatchWay::kOneByOne,
     {"d"},
     std::nullopt,
     {},
     {kRenamedA, "renamed", "end"},
     0},
    {"Undo",
     BatchTask::kUndo,
     BatchWay::kOneByOne,
     {},
     std::nullopt,
     {},
     {"read ", "reverse a" + kTag + ".avi", "end"},
     1},
    {"UndoYes",
     BatchTask::kUndo,
     BatchWay::kYes,
     {},
     std::nullopt,
     {},
     {"read ", "reverse a" + kTag + ".avi", "end"},
     0},
};

class BatchWaysTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "d");
    fs::create_directories(root_ / "e");
    std::ofstream(root_ / "codec.txt") << "XVID\tXviD MPEG-4\n";
    const fs::path avi = fs::path(KADOTAG_TEST_DATA) / "xvid_64x48.avi";
    fs::copy_file(avi, root_ / "d/a.avi");
    fs::copy_file(avi, root_ / "e/b.avi");
  }

  std::vector<std::string> Paths(const std::vector<std::string>& relative) {
    std::vector<std::string> paths;
    for (const std::string& path : relative) {
      // The path is not normalised, so d/../d/a.avi reaches the batch as written and tests that a
      // file found by two paths is listed once.
      paths.push_back((root_ / path).string());
    }
    return paths;
  }

  const TempFolder folder_{"ways"};
  const fs::path& root_ = folder_.path();
};

TEST_P(BatchWaysTest, RecordsInTheJournalItWasGiven) {
  const Case& c = GetParam();
  std::optional<std::vector<std::string>> chosen;
  if (c.chosen) chosen = Paths(*c.chosen);
  // A list for the batch (but one by one), Yes to every question.
  FakeFrontEnd front_end(root_.string());
  front_end.choose = chosen;
  front_end.after_answers = Answer::kYes;
  // No list makes ProcessBatch fall back to AskEach, whose question after_answers meets with Yes.
  front_end.start_list = [drop = Paths(c.dropped)](BatchWay way) {
    return way == BatchWay::kOneByOne
               ? nullptr
               : std::make_unique<FakeList>(way != BatchWay::kDryRun, drop);
  };
  FakeJournal journal;
  journal.folder = (root_ / "d").string() + "/";
  const BatchParts parts(front_end, &journal, {(root_ / "codec.txt").string()},
                         c.way);
  EXPECT_EQ(ProcessBatch(parts, c.task, Paths(c.named)), Outcome::kNoFailure);
  EXPECT_EQ(journal.events, c.journal);
  // Nothing went wrong on the way.
  int asked_reversals = 0;
  for (const std::string& event : front_end.events) {
    if (event == "reversal") ++asked_reversals;
    // rfind from position 0 tests for a prefix. Any other event, such as a missing path, a stop or
    // a codec-table error, fails the case.
    EXPECT_TRUE(event.rfind("ask ", 0) == 0 || event == "reversal" ||
                event.rfind("summary ", 0) == 0)
        << event;
  }
  EXPECT_EQ(asked_reversals, c.asked_reversals);
}

INSTANTIATE_TEST_SUITE_P(Ways, BatchWaysTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kadotag
