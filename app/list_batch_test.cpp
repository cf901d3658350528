// The batch shown as one list: every file probed and flagged before the
// user chooses, then only the chosen rows renamed, each with its outcome.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/batch.h"
#include "tests/support/fake_front_end.h"
#include "tests/support/temp_folder.h"

namespace kadotag {
namespace {
namespace fs = std::filesystem;

const char* ProblemName(RowProblem problem) {
  switch (problem) {
    case RowProblem::kNone:
      return "ok";
    case RowProblem::kCannotOpen:
      return "cannot-open";
    case RowProblem::kAlreadyTagged:
      return "already-tagged";
    case RowProblem::kNameTooLong:
      return "too-long";
    case RowProblem::kNameTaken:
      return "taken";
    case RowProblem::kSameName:
      return "same-name";
  }
  return "?";
}

// Records what the list is shown; chooses every row it is told to, and
// runs before_choosing first (to change the disk under a waiting list).
class FakeList : public BatchList {
 public:
  explicit FakeList(std::string root) : root_(std::move(root)) {}

  std::unique_ptr<SearchProgress> StartSearch() override {
    return std::make_unique<ScriptedSearch>();
  }
  void NothingFound(const std::vector<std::string>& searched) override {
    events.push_back("nothing-found " + std::to_string(searched.size()));
  }
  // Rows are kept by index, so a row shown again replaces its earlier text. A file that got no
  // proposed name leaves a space at the end: "bad.avi cannot-open ".
  bool Show(std::size_t index, const ListedFile& file) override {
    if (rows.size() <= index) rows.resize(index + 1);
    rows[index] = Relative(file.proposal.path) + " " +
                  ProblemName(file.problem) + " " +
                  std::string(file.proposal.new_name);
    // Counts calls, not rows. With close_after 1 the first call returns false, after its row was
    // stored; with -1 no call does, as shown counts up from 1.
    return ++shown != close_after;
  }
  std::vector<std::size_t> Choose() override {
    if (before_choosing) before_choosing();
    return choose;
  }
  void ShowOutcome(std::size_t index, const RenameOutcome& outcome) override {
    std::string event = std::to_string(index) + " renamed";
    if (!outcome.renamed) {
      event = std::to_string(index) + " failed: " +
              (outcome.reason == KadotagError::kFileChanged
                   ? "changed"
                   : outcome.reason.message());
    }
    events.push_back(event);
  }
  void Finish(const BatchSummary& s) override {
    events.push_back("summary " + std::to_string(s.renamed) + "/" +
                     std::to_string(s.skipped) + "/" +
                     std::to_string(s.failed));
  }
  ReversalList* FinishOfferingUndo(const BatchSummary& s) override {
    // Ends through Finish first, so "undo offered" follows the summary and a test can tell an
    // offer by the last event.
    Finish(s);
    events.push_back("undo offered");
    return undo;
  }

  std::vector<std::string> rows;  // each row as last shown
  std::vector<std::string> events;
  std::vector<std::size_t> choose;
  std::function<void()> before_choosing;
  int close_after = -1;          // Show returns false on this call
  ReversalList* undo = nullptr;  // the answer to an offer of undo

 private:
  std::string Relative(std::string_view path) const {
    // Cuts off the root and one separator: "/t/d/a.avi" under "/t/d" gives "a.avi". The root must
    // not end in a separator, and a path no longer than it makes substr throw.
    return std::string(path.substr(root_.size() + 1));
  }
  std::string root_;
  int shown = 0;
};

// Hands the batch a list it may own, that reports to one the test keeps.
class ForwardList : public BatchList {
 public:
  explicit ForwardList(FakeList& list) : list_(list) {}
  std::unique_ptr<SearchProgress> StartSearch() override {
    return list_.StartSearch();
  }
  void NothingFound(const std::vector<std::string>& searched) override {
    list_.NothingFound(searched);
  }
  bool Show(std::size_t index, const ListedFile& file) override {
    return list_.Show(index, file);
  }
  std::vector<std::size_t> Choose() override { return list_.Choose(); }
  void ShowOutcome(std::size_t index, const RenameOutcome& outcome) override {
    list_.ShowOutcome(index, outcome);
  }
  void Finish(const BatchSummary& summary) override { list_.Finish(summary); }
  ReversalList* FinishOfferingUndo(const BatchSummary& summary) override {
    return list_.FinishOfferingUndo(summary);
  }

 private:
  FakeList& list_;
};

class ListBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "d");
    // The table lies beside d, not in it, so neither the batch nor Files meets it. Its one line
    // gives the code XVID the name that ends up in the tag, "(64x48 XviD MPEG-4)".
    std::ofstream(root_ / "codec.txt") << "XVID\tXviD MPEG-4\n";
  }

  // The path counts from root_, so a file meant for the batch needs the prefix "d/". Copying onto
  // an existing file throws, so each name has to be new.
  void Avi(const std::string& relative) const {
    fs::copy_file(fs::path(KADOTAG_TEST_DATA) / "xvid_64x48.avi",
                  root_ / relative);
  }
  void Text(const std::string& relative) const {
    std::ofstream(root_ / relative) << "not an AVI file";
  }
  Outcome Run(FakeList& list, RenameJournal* journal) const {
    FakeFrontEnd front_end(root_.string());
    front_end.start_list = [&list](BatchWay) {
      return std::make_unique<ForwardList>(list);
    };
    // Answers ahead the question about a journal that can't be written, a problem FakeJournal
    // reports when writable is false.
    front_end.go_on_without_journal = Answer::kYes;
    const BatchParts parts(front_end, journal, {(root_ / "codec.txt").string()},
                           BatchWay::kUsual);
    const Outcome outcome =
        ProcessBatch(parts, BatchTask::kRename, {(root_ / "d").string()});
    for (const std::string& event : front_end.events) {
      EXPECT_NE(event.rfind("ask ", 0), 0u)
          << "a listed batch asks no question";
    }
    return outcome;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    // Folders are listed too, so the folder that blocks e.avi turns up among the expected names.
    // The order of a directory is unspecified, hence the sort.
    for (const auto& entry : fs::directory_iterator(root_ / "d")) {
      files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // root_ refers to the path that folder_ hands out, so folder_ has to be declared first.
  const TempFolder folder_{"list"};
  const fs::path& root_ = folder_.path();
};

TEST_F(ListBatchTest,
       FlagsEveryProblemBeforeAnythingMovesAndRenamesOnlyChosen) {
  const std::string tag = "(64x48 XviD MPEG-4)";
  Avi("d/a.avi");
  Avi("d/b" + tag + ".avi");
  Text("d/bad.avi");
  // This file and c.AVI both lead to "c(64x48 XviD MPEG-4).avi", as the proposal has its extension
  // in lower case, so both are flagged and neither is renamed. Creating the pair needs a file
  // system that tells case apart.
  Avi("d/c.avi");
  Avi("d/c.AVI");
  Avi("d/e.avi");
  fs::create_directory(root_ / ("d/e" + tag + ".avi"));  // a folder has it
  // The tag has 19 characters, so the base gets 255 - 19 - 4 + 1 = 233. The present name then has
  // 237 and fits, while the tagged one would have 256, one more than the limit of 255.
  const std::string long_base(255 - tag.size() - 4 + 1, 'l');
  Avi("d/" + long_base + ".avi");
  Avi("d/z.avi");

  FakeList list((root_ / "d").string());
  // Every row, flagged ones too: the batch must pass over those itself.
  list.choose = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(Run(list, kNoJournal),
            Outcome::kFileFailed);  // bad.avi can't be opened
  EXPECT_EQ(list.rows,
            (std::vector<std::string>{
                "a.avi ok a" + tag + ".avi",
                "b" + tag + ".avi already-tagged b" + tag + tag + ".avi",
                "bad.avi cannot-open ",
                "c.AVI same-name c" + tag + ".avi",
                "c.avi same-name c" + tag + ".avi",
                "e.avi taken e" + tag + ".avi",
                long_base + ".avi too-long " + long_base + tag + ".avi",
                "z.avi ok z" + tag + ".avi",
            }));
  // Rows 0 and 7 are the two without a problem. Of the other six, bad.avi counts as failed because
  // it can't be opened, and the five flagged ones count as skipped: 2 + 5 + 1 makes the 8 rows.
  EXPECT_EQ(list.events, (std::vector<std::string>{"0 renamed", "7 renamed",
                                                   "summary 2/5/1"}));
  EXPECT_EQ(Files(), (std::vector<std::string>{
                         "a" + tag + ".avi", "b" + tag + ".avi", "bad.avi",
                         "c.AVI", "c.avi", "e" + tag + ".avi", "e.avi",
                         long_base + ".avi", "z" + tag + ".avi"}));
}

TEST_F(ListBatchTest, AFileChangedAfterItWasListedIsRefusedWithAReason) {
  Avi("d/a.avi");
  Avi("d/b.avi");
  FakeList list((root_ / "d").string());
  list.choose = {0, 1};
  list.before_choosing = [this] {
    // Another file of the same name; the first is kept, so its inode is
    // not handed to the new one.
    fs::rename(root_ / "d/a.avi", root_ / "kept.avi");
    Avi("d/a.avi");
    // Comes last, as the move and the copy above have to write in d. Renaming needs write
    // permission on the folder, so b.avi fails although the file itself is unchanged.
    fs::permissions(root_ / "d", fs::perms::owner_write,
                    fs::perm_options::remove);
  };
  EXPECT_EQ(Run(list, kNoJournal), Outcome::kFileFailed);
  // Restored ahead of the ASSERT, which leaves the test when it fails and would keep the folder
  // read-only.
  fs::permissions(root_ / "d", fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(list.events.size(), 3u);
  // The reason given is the change and not the missing permission, so the file is compared with
  // the listed one before a rename is tried.
  EXPECT_EQ(list.events[0], "0 failed: changed");
  // Root may write anywhere: there the rename goes through.
  if (::geteuid() != 0) {
    EXPECT_EQ(list.events[1], "1 failed: Permission denied");
  }
  EXPECT_EQ(list.events[2].rfind("summary ", 0), 0u);
}

TEST_F(ListBatchTest, AClosedListOrNoChoiceRenamesNothing) {
  Avi("d/a.avi");
  Avi("d/b.avi");
  FakeList closed((root_ / "d").string());
  closed.choose = {0, 1};
  // The list closes on its first Show, so b.avi gets no row. The choice set above must go unused,
  // and not even a summary may follow.
  closed.close_after = 1;
  EXPECT_EQ(Run(closed, kNoJournal), Outcome::kNoFailure);
  EXPECT_EQ(closed.rows.size(), 1u);
  EXPECT_TRUE(closed.events.empty());

  FakeList none((root_ / "d").string());
  EXPECT_EQ(Run(none, kNoJournal), Outcome::kNoFailure);
  // An empty choice still ends with a summary, in which both unchosen files count as skipped.
  EXPECT_EQ(none.events, std::vector<std::string>{"summary 0/2/0"});
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.avi", "b.avi"}));
}

// A record that keeps nothing: each batch ends as "batch-N" where it could be
// written, and one holds a rename that can be taken back.
class FakeJournal : public RenameJournal {
 public:
  std::optional<JournalProblem> Intent(const platform::PinnedFile&,
                                       const std::string&) override {
    // When not writable, the first call reports a problem and later ones report none, so a batch
    // that goes on meets it once.
    if (writable || asked) return std::nullopt;
    asked = true;
    return JournalProblem();
  }
  void Outcome(bool) override {}
  std::string EndBatch() override {
    ++ended;
    // An empty id stands for a batch without a record, for which no undo may be offered. The count
    // rises either way.
    return writable ? "batch-" + std::to_string(ended) : std::string();
  }
  LastBatch ReadBatch(const std::string& id) override {
    read.push_back(id);
    // The same single rename comes back for whatever id is given; the id is merely noted, so that
    // a test can check which batch was read.
    LastBatch batch;
    Reversal reversal;
    reversal.rename = {"/d/", "a.avi", "a(new).avi"};
    batch.reversals.push_back(reversal);
    return batch;
  }
  ReversalOutcome Reverse(const Reversal& reversal) override {
    reversed.push_back(reversal.rename.new_name);
    // A default outcome carries neither a journal problem nor a failure, so the undo counts the
    // rename as taken back and doesn't try again.
    return {};
  }

  bool writable = true;
  bool asked = false;
  int ended = 0;
  std::vector<std::string> read;
  std::vector<std::string> reversed;
};

class FakeReversals : public ReversalList {
 public:
  void ShowReversal(std::size_t index, const ReversalProposal&,
                    ReversalProblem) override {
    events.push_back("show " + std::to_string(index));
  }
  std::vector<std::size_t> ChooseReversals() override {
    // UndoBatch has UndoListed pick the reversible renames itself, so a call here fails the test.
    ADD_FAILURE() << "the Undo of a list asks no more";
    return {};
  }
  void ShowReversalOutcome(std::size_t index, const ReversalProposal&,
                           ReversalProblem problem) override {
    events.push_back("outcome " + std::to_string(index) + " " +
                     (problem == ReversalProblem::kNone ? "ok" : "failed"));
  }
  void FinishUndo(const UndoSummary& s) override {
    events.push_back("undo summary " + std::to_string(s.taken_back) + "/" +
                     std::to_string(s.left) + "/" + std::to_string(s.failed));
  }
  std::vector<std::string> events;
};

TEST_F(ListBatchTest, UndoIsOfferedForABatchTheJournalHoldsAndTakesItBack) {
  struct Case {
    const char* what;
    bool writable;
    std::vector<std::size_t> choose;
    bool offered;
  } cases[] = {
      {"recorded", true, {0}, true},
      {"journal not written", false, {0}, false},
      {"nothing renamed", true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case that renames leaves a tagged file behind, whose name would be taken in the next case.
    fs::remove_all(root_ / "d");
    fs::create_directory(root_ / "d");
    Avi("d/a.avi");
    FakeJournal journal;
    journal.writable = c.writable;
    FakeReversals reversals;
    FakeList list((root_ / "d").string());
    list.choose = c.choose;
    list.undo = &reversals;
    Run(list, &journal);
    ASSERT_FALSE(list.events.empty());
    // What the undo shows goes to reversals, so the offer stays the last event of the list even
    // after the undo has run.
    EXPECT_EQ(list.events.back() == "undo offered", c.offered)
        << list.events.back();
    if (!c.offered) continue;
    // The batch the list ran, by the id its end gave, not the newest.
    EXPECT_EQ(journal.read, std::vector<std::string>{"batch-1"});
    EXPECT_EQ(journal.reversed, std::vector<std::string>{"a(new).avi"});
    EXPECT_EQ(reversals.events,
              (std::vector<std::string>{"show 0", "outcome 0 ok",
                                        "undo summary 1/0/0"}));
    // The undo is a batch of its own.
    EXPECT_EQ(journal.ended, 2);
  }
}

TEST_F(ListBatchTest, AnEmptySearchSaysSo) {
  Text("d/notes.txt");
  FakeList list((root_ / "d").string());
  EXPECT_EQ(Run(list, kNoJournal), Outcome::kNoFailure);
  // A text file isn't listed, so the run ends without a choice or a summary. The 1 counts the
  // places searched, here the folder d.
  EXPECT_EQ(list.events, std::vector<std::string>{"nothing-found 1"});
}

}  // namespace
}  // namespace kadotag
