// The bytes of the rename journal: one record a line, each written whole
// with one write, names escaped so that every byte a name can hold comes
// back exactly. Read a line at a time, so a journal of any size can be.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rename/rename_journal.h"

namespace kadotag {

// A rename's line, and its outcome's.
struct JournalEntry : RecordedRename {
  enum class Outcome { kUnknown, kDone, kFailed };
  uint64_t sequence = 0;
  int64_t time = 0;  // seconds since the epoch
  Outcome outcome = Outcome::kUnknown;
};

struct JournalBatch {
  std::string id;
  int64_t time = 0;
  std::string undoes;  // the batch it takes back; empty for a batch of renames
};

inline constexpr std::string_view kJournalHeader = "kadotag rename journal 1\n";

// Bytes below 0x21, 0x7F and '%' become %XX; all else stays as it is.
std::string EscapeName(std::string_view name);
std::optional<std::string> UnescapeName(std::string_view field);

std::string BatchLine(const JournalBatch& batch);
std::string IntentLine(const std::string& batch_id, const JournalEntry& entry);
std::string OutcomeLine(const std::string& batch_id, uint64_t sequence,
                        bool done);

// One line of the journal as read.
struct JournalRecord {
  enum class Kind { kBatch, kRename, kOutcome };
  Kind kind = Kind::kBatch;
  JournalBatch batch;  // kBatch; the id of its batch for the others
  JournalEntry entry;  // kRename; sequence and outcome for kOutcome
};

// The journal's lines after its header, read in order, each checked against
// those before it: a record of a batch never begun, a batch begun twice, an
// outcome of no rename, or a line cut short by a crash or a full disk is
// damaged, passed over and counted. What it keeps grows with the batches
// and renames, never with the names.
class JournalReader {
 public:
  struct Batch {
    std::string id;
    std::string undoes;
    // Renames whose outcome is not a failure: each may have been done.
    std::size_t counting = 0;
  };

  // The line's record, without its line end; nothing when it is damaged.
  // finished is false for a last line with no line end.
  std::optional<JournalRecord> Read(std::string_view line, bool finished);

  const std::vector<Batch>& batches() const {
    return batches_;
  }  // oldest first
  std::size_t damaged() const { return damaged_; }

 private:
  std::optional<JournalRecord> Parse(std::string_view line);

  std::vector<Batch> batches_;
  std::unordered_map<std::string, std::size_t> by_id_;
  // Per batch, each rename's outcome by its sequence.
  std::vector<std::unordered_map<uint64_t, JournalEntry::Outcome>> outcomes_;
  std::size_t damaged_ = 0;
};

// The batches an undo may take back, newest first: batches of renames that
// renamed anything and that no undo has taken back (an undo counts once it
// has renamed anything); with id, only that batch.
std::vector<std::string> BatchesToTakeBack(
    const std::vector<JournalReader::Batch>& batches, const std::string& id);

}  // namespace kadotag
