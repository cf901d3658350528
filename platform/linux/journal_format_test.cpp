/*
 * Takes journal records through FormatJournal and back through ParseJournal, then feeds the parser
 * hand-written journals that are damaged in various ways. The first test compares the parsed
 * fields with the entry that went in. The second is driven by a table that pairs a text with the
 * line numbers expected in damaged_lines and the count of entries that must still be read.
 */
#include "platform/linux/journal_format.h"

#include <gtest/gtest.h>

namespace kadotag::platform {
namespace {

// Yields 254 bytes: the values 1 to 255 without the slash. NUL and the slash are the two bytes a
// Linux file name can't hold.
std::string EveryByteButSlashAndNul() {
  std::string name;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '/') name += static_cast<char>(byte);
  }
  return name;
}

TEST(JournalFormat, RecordsComeBackByteForByte) {
  JournalBatch batch;
  batch.id = "1700000000.5.42";
  batch.time = 1700000000;
  JournalEntry entry;
  entry.sequence = 1;
  entry.time = 1700000001;
  // All 64 bits set, so a reader that goes through a signed number would not bring it back.
  entry.device = 0xFFFFFFFFFFFFFFFFull;
  entry.inode = 123456789;
  entry.born = 1700000000123456789;
  entry.folder = "/home/me/100% \n clips/";
  entry.old_name = EveryByteButSlashAndNul();
  entry.new_name = "a b%20\r\x7F(64x48 XviD).avi";
  entry.outcome = JournalEntry::Outcome::kDone;
  batch.entries.push_back(entry);
  JournalBatch undo;
  undo.id = "1700000002.0.43";
  undo.undoes = batch.id;
  entry.outcome = JournalEntry::Outcome::kUnknown;
  undo.entries.push_back(entry);

  // The six lines are the header, two batches, two renames and one "done": the unknown outcome of
  // the second batch adds no line.
  const std::string text = FormatJournal({batch, undo});
  // One record a line: no name byte may end one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
  const ParsedJournal parsed = ParseJournal(text);
  EXPECT_FALSE(parsed.foreign);
  EXPECT_TRUE(parsed.damaged_lines.empty());
  // Asserted, not expected, since the lines below index into the batches and would run past the
  // end.
  ASSERT_EQ(parsed.batches.size(), 2u);
  EXPECT_EQ(parsed.batches[1].undoes, batch.id);
  ASSERT_EQ(parsed.batches[0].entries.size(), 1u);
  const JournalEntry& back = parsed.batches[0].entries[0];
  EXPECT_EQ(back.folder, entry.folder);
  EXPECT_EQ(back.old_name, entry.old_name);
  EXPECT_EQ(back.new_name, entry.new_name);
  EXPECT_EQ(back.device, entry.device);
  EXPECT_EQ(back.inode, entry.inode);
  EXPECT_EQ(back.born, entry.born);
  EXPECT_EQ(back.outcome, JournalEntry::Outcome::kDone);
  EXPECT_EQ(parsed.batches[1].entries[0].outcome,
            JournalEntry::Outcome::kUnknown);
}

TEST(JournalFormat, DamagedLinesArePassedOverAndCounted) {
  const std::string header(kJournalHeader);
  const std::string good_batch = "batch 1.1.1 5\n";
  const std::string good_rename = "rename 1.1.1 1 5 2 3 0 /f/ a b\n";
  struct Case {
    std::string text;
    std::vector<std::size_t> damaged;
    std::size_t entries;
  } cases[] = {
      {header + good_batch + good_rename + "done 1.1.1 1\n", {}, 1},
      // A record cut short by a crash, a full disk or an editor.
      {header + good_batch + "rename 1.1.1 1 5 2 3 0 /f/ a", {3}, 0},
      {header + good_batch + good_rename + "done 1.1", {4}, 1},
      // Escapes that are not two hex digits, raw blanks, bad numbers.
      {header + good_batch + "rename 1.1.1 1 5 2 3 0 /f/ a%4 b\n", {3}, 0},
      {header + good_batch + "rename 1.1.1 1 5 2 3 0 /f/ a%zz b\n", {3}, 0},
      {header + good_batch + "rename 1.1.1 1 5 -2 3 0 /f/ a b\n", {3}, 0},
      {header + good_batch + "rename 1.1.1 1 5 2 3 0 f/ a b\n", {3}, 0},
      // Records of a batch never begun, twice begun, or unknown kinds.
      {header + good_rename + good_batch, {2}, 0},
      {header + good_batch + good_batch + good_rename, {3}, 1},
      {header + good_batch + "done 1.1.1 9\nmove 1.1.1\n\n", {3, 4, 5}, 0},
      {header + good_batch + good_rename + "done 1.1.1 1\nfailed 1.1.1 1\n",
       {5},
       1},
  };
  for (const Case& c : cases) {
    const ParsedJournal parsed = ParseJournal(c.text);
    EXPECT_FALSE(parsed.foreign) << c.text;
    EXPECT_EQ(parsed.damaged_lines, c.damaged) << c.text;
    std::size_t entries = 0;
    for (const JournalBatch& batch : parsed.batches) {
      entries += batch.entries.size();
    }
    EXPECT_EQ(entries, c.entries) << c.text;
  }
  // A text without the expected first line is foreign as a whole, which is kept apart from damage:
  // an empty one counts, and so does a header with another number.
  EXPECT_TRUE(ParseJournal("").foreign);
  EXPECT_TRUE(ParseJournal("kadotag rename journal 2\n").foreign);
}

}  // namespace
}  // namespace kadotag::platform
