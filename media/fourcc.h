#pragma once

#include <cstddef>
#include <string>

namespace kadotag::media {

// The FourCC text of a compression code (biCompression): its four bytes in
// memory order, up to the first zero byte.
inline std::string FourccText(const unsigned char* code) {
  std::size_t length = 0;
  while (length < 4 && code[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(code), length);
}

// Where biCompression lies in a BITMAPINFOHEADER.
inline constexpr std::size_t kCompressionOffset = 16;

}  // namespace kadotag::media
