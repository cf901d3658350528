#include "rename/codec_table.h"

#include <new>
#include <optional>

#include "platform/platform.h"

namespace kadotag {

CodecTable ParseCodecTable(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  CodecTable table;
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
  return table;
}

bool LoadCodecTable(const std::string& path, CodecTable& table) {
  try {
    const std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text) return false;
    table = ParseCodecTable(*text);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

std::string LookUpCodecName(const CodecTable& table, std::string_view fourcc) {
  for (const std::string& line : table) {
    const std::size_t tab = line.find('\t');
    const std::string_view key = tab == std::string::npos
                                     ? std::string_view()
                                     : std::string_view(line).substr(0, tab);
    if (key == fourcc) {
      return tab == std::string::npos ? line : line.substr(tab + 1);
    }
  }
  return "unknown";
}

}  // namespace kadotag
