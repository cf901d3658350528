// The bytes of the rename journal: one record a line, each written whole
// with one write, names escaped so that every byte a name can hold comes
// back exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rename/rename_journal.h"

namespace kadotag::platform {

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
  std::vector<JournalEntry> entries;  // in the order they were done
};

struct ParsedJournal {
  bool foreign = false;                    // no journal of this program at all
  std::vector<JournalBatch> batches;       // oldest first
  std::vector<std::size_t> damaged_lines;  // counted from 1
};

inline constexpr std::string_view kJournalHeader = "kadotag rename journal 1\n";

// Bytes below 0x21, 0x7F and '%' become %XX; all else stays as it is.
std::string EscapeName(std::string_view name);
std::optional<std::string> UnescapeName(std::string_view field);

std::string BatchLine(const JournalBatch& batch);
std::string IntentLine(const std::string& batch_id, const JournalEntry& entry);
std::string OutcomeLine(const std::string& batch_id, uint64_t sequence,
                        bool done);

// Lines that can't be read are passed over and counted as damaged; an
// unfinished last line, cut short by a crash or a full disk, counts too.
ParsedJournal ParseJournal(std::string_view text);

// The journal again, as it would be written: a header and each batch whole.
std::string FormatJournal(const std::vector<JournalBatch>& batches);

}  // namespace kadotag::platform
