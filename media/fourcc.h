#pragma once

#include <string>
#include <string_view>

namespace kadotag::media {

// The text of a FourCC: its four bytes in memory order, up to the first zero
// byte.
inline std::string FourccText(std::string_view four_bytes) {
  const std::string_view code = four_bytes.substr(0, 4);
  return std::string(code.substr(0, code.find('\0')));
}

}  // namespace kadotag::media
