// codec.txt parsing and lookup on any bytes. The first four bytes are the
// FourCC looked up; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rename/codec_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view fourcc = bytes.substr(0, 4);
  const std::string_view text = bytes.substr(fourcc.size());

  const kadotag::CodecTable table = kadotag::ParseCodecTable(text);
  for (const std::string& line : table) {
    if (line.empty() || line[0] == '#' ||
        line.find_first_of(std::string_view("\r\n\0", 3)) !=
            std::string::npos) {
      std::abort();
    }
  }
  const std::string name = kadotag::LookUpCodecName(table, fourcc);
  if (name.size() > text.size() && name != "unknown") std::abort();
  // A found name is the tail of one of the table's lines.
  if (name != "unknown") {
    bool found = false;
    for (const std::string& line : table) {
      found = found ||
              (line.size() >= name.size() &&
               line.compare(line.size() - name.size(), name.size(), name) == 0);
    }
    if (!found) std::abort();
  }
  return 0;
}
