/*
 * Turns batches of renames into the text lines of the journal and reads such text back, working on
 * strings alone. Every record is fields parted by single spaces, so the writers escape folders and
 * names, and ParseJournal splits a line before it unescapes them. Records lean on earlier ones: a
 * rename or outcome counts only after the line that begins its batch, and an outcome only after
 * its rename. Writers and parser share the field order, so a change to one needs the same change
 * in the other.
 */
#include "platform/linux/journal_format.h"

#include <charconv>
#include <map>

namespace kadotag::platform {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Nothing is merged or skipped: two spaces in a row give an empty field, and an empty line gives
// one empty field. The views point into line, so its text must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = line.find(' ', start);
    fields.push_back(line.substr(start, space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return fields;
}

// The whole field must be the number: "12x", an empty field and a value too large for Number all
// give nothing, and a minus sign passes only for signed types.
template <typename Number>
std::optional<Number> ReadNumber(std::string_view field) {
  Number value{};
  const auto [end, error] =
      std::from_chars(field.data(), field.data() + field.size(), value);
  if (field.empty() || error != std::errc() ||
      end != field.data() + field.size()) {
    return std::nullopt;
  }
  return value;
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
    // Unsigned, since a plain char may be negative: a UTF-8 byte such as 0xC3 would then pass for
    // one below 0x21 and index kHex out of range.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte == 0x7F || byte == '%') {
      out += '%';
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
    // EscapeName never leaves these bytes bare, so a field holding one was not written by it.
    if (byte < 0x21 || byte == 0x7F) return std::nullopt;
    if (byte != '%') {
      out += field[i];
      continue;
    }
    unsigned value = 0;
    // Both digits must be there: in "%2", i is 0 and 2 >= 2 refuses it, while "%20" has size 3 and
    // passes.
    if (i + 2 >= field.size()) return std::nullopt;
    for (int k = 1; k <= 2; ++k) {
      const char h = field[i + k];
      // Searches the 16 digits without the closing NUL. Lower case is refused, as EscapeName
      // writes upper case only. For "%2F" the value goes 0, 2, then 2 * 16 + 15 = 47, a slash.
      const char* at = std::char_traits<char>::find(kHex, 16, h);
      if (at == nullptr) return std::nullopt;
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

// Ten fields with the word "rename", the count ParseJournal insists on. Only the last three can
// hold a space or a line end, so only they are escaped.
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

ParsedJournal ParseJournal(std::string_view text) {
  ParsedJournal parsed;
  if (text.substr(0, kJournalHeader.size()) != kJournalHeader) {
    parsed.foreign = true;
    return parsed;
  }
  // Maps an id to an index in parsed.batches, not a pointer, because push_back may move the
  // batches.
  std::map<std::string, std::size_t, std::less<>> by_id;
  std::size_t number = 1;
  std::size_t start = kJournalHeader.size();
  while (start < text.size()) {
    ++number;
    const std::size_t end = text.find('\n', start);
    const bool finished = end != std::string_view::npos;
    const std::string_view line =
        text.substr(start, finished ? end - start : std::string_view::npos);
    start = finished ? end + 1 : text.size();
    const std::vector<std::string_view> f = Fields(line);
    // The size test comes before f[1] is read, and lets the branches below read f[2] unchecked.
    bool good = finished && f.size() >= 3 && IsId(f[1]);
    if (good && (f[0] == "batch" || f[0] == "undo")) {
      JournalBatch batch;
      batch.id = std::string(f[1]);
      const auto time = ReadNumber<int64_t>(f[2]);
      // A second batch with a known id is damaged, or later records could belong to either.
      good = time && by_id.find(f[1]) == by_id.end() &&
             (f[0] == "batch" ? f.size() == 3 : f.size() == 4 && IsId(f[3]));
      if (good) {
        batch.time = *time;
        if (f[0] == "undo") batch.undoes = std::string(f[3]);
        // Before the push_back: the size is still the index the batch will get, and its id has not
        // been moved away.
        by_id.emplace(batch.id, parsed.batches.size());
        parsed.batches.push_back(std::move(batch));
      }
    } else if (good && f[0] == "rename" && f.size() == 10) {
      const auto it = by_id.find(f[1]);
      JournalEntry entry;
      const auto sequence = ReadNumber<uint64_t>(f[2]);
      const auto time = ReadNumber<int64_t>(f[3]);
      const auto device = ReadNumber<uint64_t>(f[4]);
      const auto inode = ReadNumber<uint64_t>(f[5]);
      const auto born = ReadNumber<int64_t>(f[6]);
      auto folder = UnescapeName(f[7]);
      auto old_name = UnescapeName(f[8]);
      auto new_name = UnescapeName(f[9]);
      // The closing slash matters because a path is made by plain joining, folder + name.
      good = it != by_id.end() && sequence && time && device && inode && born &&
             folder && old_name && new_name && !folder->empty() &&
             folder->front() == '/' && folder->back() == '/' &&
             !old_name->empty() && !new_name->empty();
      if (good) {
        entry.sequence = *sequence;
        entry.time = *time;
        entry.device = *device;
        entry.inode = *inode;
        entry.born = *born;
        entry.folder = std::move(*folder);
        entry.old_name = std::move(*old_name);
        entry.new_name = std::move(*new_name);
        parsed.batches[it->second].entries.push_back(std::move(entry));
      }
    } else if (good && (f[0] == "done" || f[0] == "failed") && f.size() == 3) {
      const auto it = by_id.find(f[1]);
      const auto sequence = ReadNumber<uint64_t>(f[2]);
      // Stays false unless a rename still without an outcome is found, so a repeated outcome
      // counts as damaged and the first one stands.
      good = false;
      if (it != by_id.end() && sequence) {
        for (JournalEntry& entry : parsed.batches[it->second].entries) {
          if (entry.sequence == *sequence &&
              entry.outcome == JournalEntry::Outcome::kUnknown) {
            entry.outcome = f[0] == "done" ? JournalEntry::Outcome::kDone
                                           : JournalEntry::Outcome::kFailed;
            good = true;
          }
        }
      }
    } else {
      good = false;
    }
    if (!good) parsed.damaged_lines.push_back(number);
  }
  return parsed;
}

std::string FormatJournal(const std::vector<JournalBatch>& batches) {
  std::string text(kJournalHeader);
  for (const JournalBatch& batch : batches) {
    text += BatchLine(batch);
    for (const JournalEntry& entry : batch.entries) {
      text += IntentLine(batch.id, entry);
      // An unknown outcome gets no line, so parsing the text again leaves it unknown.
      if (entry.outcome != JournalEntry::Outcome::kUnknown) {
        text += OutcomeLine(batch.id, entry.sequence,
                            entry.outcome == JournalEntry::Outcome::kDone);
      }
    }
  }
  return text;
}

}  // namespace kadotag::platform
