#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace kadotag {

struct AviFacts {
  int32_t width = 0;
  int32_t height = 0;
  std::string fourcc;  // 0 to 4 bytes
};

// The FourCC text of a compression code: its bytes in memory order, up to
// the first zero byte.
std::string FourccText(const unsigned char (&code)[4]);

// Frame size and first video stream's FourCC; false when any step fails.
// Needs the AVI library to be ready.
bool ProbeAvi(const platform::PinnedFile& file, AviFacts& facts);

}  // namespace kadotag
