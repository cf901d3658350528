/*
 * Writes journal records as lines of fields parted by spaces, and reads them back with checks.
 * Names are escaped on writing so that no space or line end is left in a field, which lets the
 * reader split at spaces alone. The reader takes lines in file order and remembers batches and
 * outcomes, because whether a record is valid depends on those before it. From the counts it
 * gathers, the batches that an undo may take back are chosen.
 */
#include "rename/journal_format.h"

#include <charconv>
#include <unordered_set>

namespace kadotag {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = line.find(' ', start);
    // After the last space, npos - start is longer than what is left, and substr cuts it to the
    // rest. Two spaces in a row give an empty field.
    fields.push_back(line.substr(start, space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return fields;
}

template <typename Number>
std::optional<Number> ReadNumber(std::string_view field) {
  Number value{};
  const auto [end, error] =
      std::from_chars(field.data(), field.data() + field.size(), value);
  // The number must fill the field: "12x", an empty field and a value out of range are all
  // refused.
  if (field.empty() || error != std::errc() ||
      end != field.data() + field.size()) {
    return std::nullopt;
  }
  return value;
}

// A name in a record is one name in its folder, never a path.
bool IsName(const std::optional<std::string>& name) {
  // The length 2 is needed because the literal would otherwise end at its NUL.
  return name && !name->empty() && *name != "." && *name != ".." &&
         name->find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

bool IsFolder(const std::optional<std::string>& folder) {
  // The slash at the end matters, as callers append a name directly to the folder.
  return folder && !folder->empty() && folder->front() == '/' &&
         folder->back() == '/' && folder->find('\0') == std::string::npos;
}

bool IsId(std::string_view field) {
  if (field.empty()) return false;
  for (const char c : field) {
    if (!(c >= '0' && c <= '9') && c != '.') return false;
  }
  return true;
}

}  // namespace

std::string EscapeName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the test below 0x21, so
    // the comparison is made unsigned.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte == 0x7F || byte == '%') {
      out += '%';
      // The high half goes first: a space, 0x20, becomes %20 and '%' itself, 0x25, becomes %25.
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> UnescapeName(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    // EscapeName never leaves these bytes bare, so a field that has one was not written by it.
    if (byte < 0x21 || byte == 0x7F) return std::nullopt;
    if (byte != '%') {
      out += field[i];
      continue;
    }
    unsigned value = 0;
    // Two digits must follow: "%4" gives 0 + 2 >= 2 and is refused, while "%41" passes.
    if (i + 2 >= field.size()) return std::nullopt;
    for (int k = 1; k <= 2; ++k) {
      const char h = field[i + k];
      const char* at = std::char_traits<char>::find(kHex, 16, h);
      if (at == nullptr) return std::nullopt;
      // For "%2F" the value is 2, then 2 * 16 + 15 = 47, a slash. Lower-case digits are not in
      // kHex and are refused.
      value = value * 16 + static_cast<unsigned>(at - kHex);
    }
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

std::string BatchLine(const JournalBatch& batch) {
  if (batch.undoes.empty()) {
    return "batch " + batch.id + " " + std::to_string(batch.time) + "\n";
  }
  return "undo " + batch.id + " " + std::to_string(batch.time) + " " +
         batch.undoes + "\n";
}

std::string IntentLine(const std::string& batch_id, const JournalEntry& entry) {
  return "rename " + batch_id + " " + std::to_string(entry.sequence) + " " +
         std::to_string(entry.time) + " " + std::to_string(entry.device) + " " +
         std::to_string(entry.inode) + " " + std::to_string(entry.born) + " " +
         EscapeName(entry.folder) + " " + EscapeName(entry.old_name) + " " +
         EscapeName(entry.new_name) + "\n";
}

std::string OutcomeLine(const std::string& batch_id, uint64_t sequence,
                        bool done) {
  return std::string(done ? "done " : "failed ") + batch_id + " " +
         std::to_string(sequence) + "\n";
}

std::optional<JournalRecord> JournalReader::Read(std::string_view line,
                                                 bool finished) {
  std::optional<JournalRecord> record;
  // A cut line is not parsed, because it could still look valid: "done 5 123" cut to "done 5 12"
  // would name another rename.
  if (finished) record = Parse(line);
  if (!record) ++damaged_;
  return record;
}

std::optional<JournalRecord> JournalReader::Parse(std::string_view line) {
  const std::vector<std::string_view> f = Fields(line);
  if (f.size() < 3 || !IsId(f[1])) return std::nullopt;
  JournalRecord record;
  record.batch.id = std::string(f[1]);
  const auto batch = by_id_.find(record.batch.id);
  if (f[0] == "batch" || f[0] == "undo") {
    const auto time = ReadNumber<int64_t>(f[2]);
    // The line must have exactly the fields of its kind, and its id must be new to this reader.
    if (!time || batch != by_id_.end() ||
        !(f[0] == "batch" ? f.size() == 3 : f.size() == 4 && IsId(f[3]))) {
      return std::nullopt;
    }
    record.batch.time = *time;
    if (f[0] == "undo") record.batch.undoes = std::string(f[3]);
    // The id maps to the place that the next two lines fill, so batches_ and outcomes_ must grow
    // together.
    by_id_.emplace(record.batch.id, batches_.size());
    batches_.push_back({record.batch.id, record.batch.undoes, 0});
    outcomes_.emplace_back();
    return record;
  }
  if (batch == by_id_.end()) return std::nullopt;
  auto& outcomes = outcomes_[batch->second];
  JournalEntry& entry = record.entry;
  if (f[0] == "rename" && f.size() == 10) {
    const auto sequence = ReadNumber<uint64_t>(f[2]);
    const auto time = ReadNumber<int64_t>(f[3]);
    const auto device = ReadNumber<uint64_t>(f[4]);
    const auto inode = ReadNumber<uint64_t>(f[5]);
    const auto born = ReadNumber<int64_t>(f[6]);
    auto folder = UnescapeName(f[7]);
    auto old_name = UnescapeName(f[8]);
    auto new_name = UnescapeName(f[9]);
    // The emplace stands last so that only a line valid in all else claims its sequence; it fails
    // when the batch already has that number.
    if (!sequence || !time || !device || !inode || !born || !IsFolder(folder) ||
        !IsName(old_name) || !IsName(new_name) ||
        !outcomes.emplace(*sequence, JournalEntry::Outcome::kUnknown).second) {
      return std::nullopt;
    }
    record.kind = JournalRecord::Kind::kRename;
    entry.sequence = *sequence;
    entry.time = *time;
    entry.device = *device;
    entry.inode = *inode;
    entry.born = *born;
    entry.folder = std::move(*folder);
    entry.old_name = std::move(*old_name);
    entry.new_name = std::move(*new_name);
    // Counted at the intent and taken off only by a failure: three renames of which one failed and
    // one has no outcome count as 2.
    ++batches_[batch->second].counting;
    return record;
  }
  if ((f[0] == "done" || f[0] == "failed") && f.size() == 3) {
    const auto sequence = ReadNumber<uint64_t>(f[2]);
    const auto known = sequence ? outcomes.find(*sequence) : outcomes.end();
    // A second outcome for a rename is refused, which also keeps the count from being lowered
    // twice.
    if (known == outcomes.end() ||
        known->second != JournalEntry::Outcome::kUnknown) {
      return std::nullopt;
    }
    record.kind = JournalRecord::Kind::kOutcome;
    entry.sequence = *sequence;
    entry.outcome = f[0] == "done" ? JournalEntry::Outcome::kDone
                                   : JournalEntry::Outcome::kFailed;
    known->second = entry.outcome;
    if (entry.outcome == JournalEntry::Outcome::kFailed) {
      --batches_[batch->second].counting;
    }
    return record;
  }
  return std::nullopt;
}

std::vector<std::string> BatchesToTakeBack(
    const std::vector<JournalReader::Batch>& batches, const std::string& id) {
  std::unordered_set<std::string> undone;
  for (const JournalReader::Batch& batch : batches) {
    // An undo that renamed nothing leaves its target open to another try.
    if (!batch.undoes.empty() && batch.counting > 0)
      undone.insert(batch.undoes);
  }
  std::vector<std::string> ids;
  for (auto batch = batches.rbegin(); batch != batches.rend(); ++batch) {
    if (!id.empty() && batch->id != id) continue;
    // Undo batches are not offered themselves, so an undo can't be undone through this list.
    if (batch->undoes.empty() && batch->counting > 0 &&
        undone.count(batch->id) == 0) {
      ids.push_back(batch->id);
    }
  }
  return ids;
}

}  // namespace kadotag
