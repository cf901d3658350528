#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kadotag {

// The lines of codec.txt less comment and empty lines, in file order.
using CodecTable = std::vector<std::string>;

// Splits the text of codec.txt into the table's lines.
CodecTable ParseCodecTable(std::string_view text);

// false when the file can't be read or held in memory.
bool LoadCodecTable(const std::string& path, CodecTable& table);

// The name of the first entry whose key is exactly fourcc, else "unknown".
std::string LookUpCodecName(const CodecTable& table, std::string_view fourcc);

}  // namespace kadotag
