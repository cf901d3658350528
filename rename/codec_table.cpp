/*
 * Splits the text of a codec table into entry lines and looks names up by the bytes before the
 * first TAB. Loading reads a file within the size bound and parses its text, and the parser hands
 * the kept lines to the table, which indexes them by key. A lookup goes from key to line and cuts
 * the name off it.
 */
#include "rename/codec_table.h"

#include <new>
#include <optional>

#include "platform/files.h"

namespace kadotag {

namespace {

// The bytes before the first TAB; empty when the line has none.
std::string_view KeyOf(std::string_view line) {
  const std::size_t tab = line.find('\t');
  return tab == std::string_view::npos ? std::string_view()
                                       : line.substr(0, tab);
}

}  // namespace

CodecTable::CodecTable(std::vector<std::string> lines)
    : lines_(std::move(lines)) {
  // The index holds positions rather than pointers, so it stays right when the table is copied or
  // moved.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // emplace keeps the first line of a key.
    first_of_key_.emplace(KeyOf(lines_[i]), i);
  }
}

const std::string* CodecTable::FirstWithKey(std::string_view key) const {
  const auto found = first_of_key_.find(std::string(key));
  return found == first_of_key_.end() ? nullptr : &lines_[found->second];
}

CodecTable ParseCodecTable(std::string_view text) {
  // A NUL ends the table; without one, find gives npos and substr keeps the whole text.
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> table;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line[0] != '#') table.emplace_back(line);
    start = end + 1;
    // CR LF is one line end; LF CR is two.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') {
      ++start;
    }
  }
  return CodecTable(std::move(table));
}

ErrorOr<CodecTable> LoadCodecTable(const std::string& path) {
  try {
    const ErrorOr<std::string> text =
        platform::ReadTextFile(path, kMaxCodecTableBytes);
    if (!text) return text.error();
    return ParseCodecTable(*text);
  } catch (const std::bad_alloc&) {
    return std::errc::not_enough_memory;
  }
}

std::string LookUpCodecName(const CodecTable& table, std::string_view fourcc) {
  const std::string* line = table.FirstWithKey(fourcc);
  if (!line) return "unknown";
  // A line without a TAB sits under the empty key, so only an empty fourcc brings it back, whole.
  const std::size_t tab = line->find('\t');
  return tab == std::string::npos ? *line : line->substr(tab + 1);
}

}  // namespace kadotag
