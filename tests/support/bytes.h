// Numbers as the files the readers' tests build store them.
#pragma once

#include <cstdint>
#include <string>

namespace kadotag {

// value in bytes big-endian bytes; zeros before where bytes is more than 8.
inline std::string Be(uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) {
    out += i < 8 ? static_cast<char>(value >> (8 * i)) : '\0';
  }
  return out;
}

inline std::string Le32(uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8),
          static_cast<char>(value >> 16), static_cast<char>(value >> 24)};
}

}  // namespace kadotag
