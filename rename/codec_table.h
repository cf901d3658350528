#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error_or.h"

namespace kadotag {

// The lines of codec.txt less comment and empty lines, in file order, with
// the first line of each key at hand: a lookup costs the same for a table of
// a million lines.
class CodecTable {
 public:
  CodecTable() = default;
  explicit CodecTable(std::vector<std::string> lines);
  CodecTable(std::initializer_list<std::string> lines)
      : CodecTable(std::vector<std::string>(lines)) {}

  const std::vector<std::string>& lines() const { return lines_; }
  auto begin() const { return lines_.begin(); }
  auto end() const { return lines_.end(); }
  bool operator==(const CodecTable& other) const {
    return lines_ == other.lines_;
  }

  // The line of the first entry whose key is exactly key, or nullptr.
  const std::string* FirstWithKey(std::string_view key) const;

 private:
  std::vector<std::string> lines_;
  std::unordered_map<std::string, std::size_t> first_of_key_;
};

// A bound that no real table reaches; a text beyond it is refused.
inline constexpr std::size_t kMaxCodecTableBytes = std::size_t{64} << 20;

// Splits the text of codec.txt into the table's lines.
CodecTable ParseCodecTable(std::string_view text);

// Fails when the file can't be read or held in memory.
ErrorOr<CodecTable> LoadCodecTable(const std::string& path);

// The name of the first entry whose key is exactly fourcc, else "unknown".
std::string LookUpCodecName(const CodecTable& table, std::string_view fourcc);

}  // namespace kadotag
