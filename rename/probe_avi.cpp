/*
 * Reads an AVI file's frame size and compression code through the platform layer and fills
 * AviFacts only once every step has succeeded, so a false result leaves facts untouched.
 */
#include "rename/probe_avi.h"

#include <cstring>
#include <optional>

#include "platform/platform.h"

namespace kadotag {

std::string FourccText(const unsigned char (&code)[4]) {
  std::size_t length = 0;
  while (length < 4 && code[length] != 0) ++length;
  // The length is passed along because four nonzero bytes have no terminator: "XVID" gives 4,
  // while the bytes a, 0, b, c give 1.
  return std::string(reinterpret_cast<const char*>(code), length);
}

bool ProbeAvi(const platform::PinnedFile& pinned, AviFacts& facts) {
  std::optional<platform::AviFileInfo> info;
  std::optional<platform::AviFormat> format;
  {
    auto file = platform::AviFile::Open(pinned);
    if (!file) return false;
    info = file->Info();
    if (!info) return false;
    auto stream = file->FirstVideoStream();
    if (!stream) return false;
    format = stream->ReadFormat();
    // The stream goes before the file, and both before the outputs are set.
  }
  if (!format) return false;

  constexpr std::size_t kCompressionOffset = 16;  // biCompression
  unsigned char code[4];
  std::memcpy(code, format->data() + kCompressionOffset, sizeof code);
  facts.width = static_cast<int32_t>(info->width);
  facts.height = static_cast<int32_t>(info->height);
  facts.fourcc = FourccText(code);
  return true;
}

}  // namespace kadotag
