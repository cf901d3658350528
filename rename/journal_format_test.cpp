/*
 * Feeds journal text to a JournalReader line by line and checks the records it returns, its count
 * of damaged lines and the batches it gathers, then which batches BatchesToTakeBack picks from
 * them. The first test writes its text with BatchLine, IntentLine and OutcomeLine; the others
 * spell the lines out. A reader remembers the batches and renames it has seen, so every text needs
 * a fresh one and its lines in order.
 */
#include "rename/journal_format.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kadotag {
namespace {

std::string EveryByteButSlashAndNul() {
  std::string name;
  // The counter is an int: an unsigned char would wrap from 255 to 0 and the loop would never end.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '/') name += static_cast<char>(byte);
  }
  return name;
}

// Every line of text after the header, through reader; the records read.
std::vector<JournalRecord> ReadAll(JournalReader& reader,
                                   std::string_view text) {
  std::vector<JournalRecord> records;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const bool finished = end != std::string_view::npos;
    // An unfinished last piece goes in with finished false, so the reader can tell a record cut
    // short from a whole one. A line that yields no record shows only in reader.damaged().
    if (auto record = reader.Read(text.substr(0, end), finished)) {
      records.push_back(std::move(*record));
    }
    text.remove_prefix(finished ? end + 1 : text.size());
  }
  return records;
}

TEST(JournalFormat, RecordsComeBackByteForByte) {
  JournalBatch batch;
  batch.id = "1700000000.5.42";
  batch.time = 1700000000;
  JournalEntry entry;
  entry.sequence = 1;
  entry.time = 1700000001;
  // All 64 bits are set: a parser that stops at the signed range would refuse it.
  entry.device = 0xFFFFFFFFFFFFFFFFull;
  entry.inode = 123456789;
  entry.born = 1700000000123456789;
  // The percent sign, blank and newline each mean something in the format, so all three must be
  // escaped to come back.
  entry.folder = "/home/me/100% \n clips/";
  entry.old_name = EveryByteButSlashAndNul();
  entry.new_name = "a b%20\r\x7F(64x48 XviD).avi";
  JournalBatch undo;
  undo.id = "1700000002.0.43";
  undo.undoes = batch.id;

  // The undo holds the same entry, again with sequence 1: sequence numbers need to differ only
  // within one batch.
  const std::string text = BatchLine(batch) + IntentLine(batch.id, entry) +
                           OutcomeLine(batch.id, 1, true) + BatchLine(undo) +
                           IntentLine(undo.id, entry);
  // One record a line: no name byte may end one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
  JournalReader reader;
  const std::vector<JournalRecord> records = ReadAll(reader, text);
  EXPECT_EQ(reader.damaged(), 0u);
  ASSERT_EQ(records.size(), 5u);
  ASSERT_EQ(records[1].kind, JournalRecord::Kind::kRename);
  const JournalEntry& back = records[1].entry;
  EXPECT_EQ(back.folder, entry.folder);
  EXPECT_EQ(back.old_name, entry.old_name);
  EXPECT_EQ(back.new_name, entry.new_name);
  EXPECT_EQ(back.device, entry.device);
  EXPECT_EQ(back.inode, entry.inode);
  EXPECT_EQ(back.born, entry.born);
  EXPECT_EQ(records[2].kind, JournalRecord::Kind::kOutcome);
  EXPECT_EQ(records[2].entry.outcome, JournalEntry::Outcome::kDone);
  EXPECT_EQ(records[3].batch.undoes, batch.id);
  ASSERT_EQ(reader.batches().size(), 2u);
  EXPECT_EQ(reader.batches()[0].counting, 1u);
  EXPECT_EQ(reader.batches()[1].undoes, batch.id);
}

TEST(JournalFormat, DamagedLinesArePassedOverAndCounted) {
  const std::string good_batch = "batch 1.1.1 5\n";
  const std::string good_rename = "rename 1.1.1 1 5 2 3 0 /f/ a b\n";
  // damaged counts lines, renames the rename records that still come through. In the case that
  // expects 3, a done for a rename never recorded, an unknown kind and the empty line count one
  // each.
  struct Case {
    std::string text;
    std::size_t damaged;
    std::size_t renames;
  } cases[] = {
      {good_batch + good_rename + "done 1.1.1 1\n", 0, 1},
      // A record cut short by a crash, a full disk or an editor.
      {good_batch + "rename 1.1.1 1 5 2 3 0 /f/ a", 1, 0},
      {good_batch + good_rename + "done 1.1", 1, 1},
      // Escapes that are not two hex digits, raw blanks, bad numbers.
      {good_batch + "rename 1.1.1 1 5 2 3 0 /f/ a%4 b\n", 1, 0},
      {good_batch + "rename 1.1.1 1 5 2 3 0 /f/ a%zz b\n", 1, 0},
      {good_batch + "rename 1.1.1 1 5 -2 3 0 /f/ a b\n", 1, 0},
      {good_batch + "rename 1.1.1 1 5 2 3 0 f/ a b\n", 1, 0},
      // A name is one name in the record's folder, never a path.
      {good_batch + "rename 1.1.1 1 5 2 3 0 /f/ ..%2Fg%2Fa b\n", 1, 0},
      {good_batch + "rename 1.1.1 1 5 2 3 0 /f/ a %2Fb\n", 1, 0},
      {good_batch + "rename 1.1.1 1 5 2 3 0 /f/ .. b\n", 1, 0},
      {good_batch + "rename 1.1.1 1 5 2 3 0 /f/ a .\n", 1, 0},
      {good_batch + "rename 1.1.1 1 5 2 3 0 /f/ a%00b b\n", 1, 0},
      {good_batch + "rename 1.1.1 1 5 2 3 0 /f%00/ a b\n", 1, 0},
      // Records of a batch never begun, twice begun, or unknown kinds.
      {good_rename + good_batch, 1, 0},
      {good_batch + good_batch + good_rename, 1, 1},
      {good_batch + good_rename + good_rename, 1, 1},
      {good_batch + "done 1.1.1 9\nmove 1.1.1\n\n", 3, 0},
      {good_batch + good_rename + "done 1.1.1 1\nfailed 1.1.1 1\n", 1, 1},
  };
  for (const Case& c : cases) {
    // Every case uses batch 1.1.1, which a shared reader would take as begun twice.
    JournalReader reader;
    const std::vector<JournalRecord> records = ReadAll(reader, c.text);
    EXPECT_EQ(reader.damaged(), c.damaged) << c.text;
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const JournalRecord& record) {
                              return record.kind ==
                                     JournalRecord::Kind::kRename;
                            }),
              static_cast<long>(c.renames))
        << c.text;
  }
}

// 1.0.1 is out, as 5.0.1 took it back; 2.0.1 only failed; 6.0.1 has no renames. 3.0.1 stays in:
// its rename has no outcome line but may have happened, and its undo 4.0.1 failed.
TEST(JournalFormat, AnUndoThatRenamedAnythingTakesItsBatchOutOfReach) {
  const std::string text =
      "batch 1.0.1 1\nrename 1.0.1 1 1 2 3 0 /f/ a b\ndone 1.0.1 1\n"
      // Every rename failed: nothing to take back.
      "batch 2.0.1 2\nrename 2.0.1 1 1 2 3 0 /f/ c d\nfailed 2.0.1 1\n"
      "batch 3.0.1 3\nrename 3.0.1 1 1 2 3 0 /f/ e f\n"
      // An undo of 3 that failed throughout, one of 1 that renamed.
      "undo 4.0.1 4 3.0.1\nrename 4.0.1 1 1 2 3 0 /f/ f e\nfailed 4.0.1 1\n"
      "undo 5.0.1 5 1.0.1\nrename 5.0.1 1 1 2 3 0 /f/ b a\ndone 5.0.1 1\n"
      "batch 6.0.1 6\n";
  JournalReader reader;
  ReadAll(reader, text);
  ASSERT_EQ(reader.damaged(), 0u);
  EXPECT_EQ(BatchesToTakeBack(reader.batches(), {}),
            std::vector<std::string>{"3.0.1"});
  EXPECT_EQ(BatchesToTakeBack(reader.batches(), "3.0.1"),
            std::vector<std::string>{"3.0.1"});
  // Asking for a batch by its id does not bring it back once an undo has renamed for it.
  EXPECT_TRUE(BatchesToTakeBack(reader.batches(), "1.0.1").empty());
}

}  // namespace
}  // namespace kadotag
