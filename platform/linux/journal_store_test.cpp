/*
 * Runs JournalStore against real files in a temporary folder. The fixture points XDG_STATE_HOME
 * there, Put and Held write and read the journal behind the store's back, and Lines collects what
 * the store itself reads. The tests cover a line cut short, files that are no journal, and
 * rewriting while a second store holds the lock.
 */
#include "platform/journal_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace kadotag::platform {
namespace {

namespace fs = std::filesystem;

// Ends in a newline because the store compares it with a whole first line.
constexpr std::string_view kHeader = "header\n";

class JournalStoreTest : public ::testing::Test {
 protected:
  // The JournalStore constructor reads the variable, so a store must be made after this has run.
  // The old value is kept for TearDown, where an unset variable is unset again.
  void SetUp() override {
    const char* old = std::getenv("XDG_STATE_HOME");
    if (old != nullptr) old_state_ = old;
    ::setenv("XDG_STATE_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    if (old_state_) {
      ::setenv("XDG_STATE_HOME", old_state_->c_str(), 1);
    } else {
      ::unsetenv("XDG_STATE_HOME");
    }
  }

  std::string Journal() const { return root_ + "/kadotag/journal"; }
  void Put(const std::string& bytes) const {
    fs::create_directories(root_ + "/kadotag");
    std::ofstream(Journal(), std::ios::binary) << bytes;
  }
  std::string Held() const {
    std::ifstream in(Journal(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::vector<std::string> Lines(const JournalStore& store) {
    std::vector<std::string> lines;
    EXPECT_FALSE(store.ReadLines([&](const JournalLine& line) {
      lines.emplace_back(line.text);
      // Marks a line without its newline, so that "b" and a cut "b" compare as different.
      if (!line.finished) lines.back() += "|cut";
    }));
    return lines;
  }

  // Must stay declared before root_, which is initialized from it.
  const TempFolder folder_{"store"};
  const std::string root_ = folder_.string();
  std::optional<std::string> old_state_;
};

TEST_F(JournalStoreTest, OpensWithItsHeaderAndEndsALineCutShort) {
  {
    JournalStore store;
    ASSERT_EQ(store.path(), Journal());
    ASSERT_FALSE(store.MakeFolder());
    ASSERT_FALSE(store.Open(kHeader));
    // Leaves "b" without a newline, as an interrupted write would. The second Open has to end it,
    // or the next append would make the line "bc".
    ASSERT_FALSE(store.Append("a\nb"));
  }
  EXPECT_EQ(Held(), "header\na\nb");
  JournalStore store;
  ASSERT_FALSE(store.Open(kHeader));
  ASSERT_FALSE(store.Append("c\n"));
  EXPECT_EQ(Lines(store), (std::vector<std::string>{"a", "b", "c"}));
  const auto reading = store.OpenToRead(kHeader);
  ASSERT_TRUE(reading);
  std::vector<std::string> read;
  EXPECT_FALSE(reading->ReadLines(
      [&](const JournalLine& line) { read.emplace_back(line.text); }));
  EXPECT_EQ(read, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(JournalStoreTest, RefusesWhatIsNoRecordOfItsKind) {
  JournalStore store;
  EXPECT_EQ(store.OpenToRead(kHeader).error(),
            std::errc::no_such_file_or_directory);
  Put("other\nlines\n");
  EXPECT_EQ(store.Open(kHeader), KadotagError::kNotAJournal);
  EXPECT_EQ(store.OpenToRead(kHeader).error(), KadotagError::kNotAJournal);
  // The refused Open must not have added a header or a newline to the foreign file.
  EXPECT_EQ(Held(), "other\nlines\n");
  fs::remove(Journal());
  // A folder can't be opened for writing, so Open fails at once; for reading it can, and there the
  // check for a regular file refuses it.
  fs::create_directory(Journal());
  EXPECT_TRUE(store.Open(kHeader));
  EXPECT_TRUE(store.OpenToRead(kHeader).error());
}

TEST_F(JournalStoreTest, RewritesOnlyWhenNoOtherRunHoldsIt) {
  Put("header\nold\nkept\n");
  JournalStore ours;
  JournalStore other;
  ASSERT_FALSE(ours.Open(kHeader));
  ASSERT_FALSE(other.Open(kHeader));
  // flock locks belong to the open file, not the process, so two stores in one program stand in
  // for two runs.
  EXPECT_FALSE(ours.HoldAlone());
  other.Close();
  ASSERT_TRUE(ours.HoldAlone());
  EXPECT_FALSE(
      ours.Rewrite([](const JournalLine& line) { return line.text != "old"; }));
  EXPECT_EQ(Held(), "header\nkept\n");
  // No rewrite is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/kadotag"),
                          fs::directory_iterator()),
            1);
}

}  // namespace
}  // namespace kadotag::platform
