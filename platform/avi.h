// The facts of an AVI file: frame size and the first video stream's FourCC.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"

namespace kadotag::platform {

struct AviFacts {
  int32_t width = 0;
  int32_t height = 0;
  std::string fourcc;  // 0 to 4 bytes
};

// Reads AVI files from construction to destruction (one per batch).
class AviReader {
 public:
  AviReader();
  ~AviReader();
  AviReader(const AviReader&) = delete;
  AviReader& operator=(const AviReader&) = delete;

  // The frame size and the first video stream's FourCC of the very file
  // that was pinned; nothing when it is no longer that file or when any of
  // them can't be read.
  std::optional<AviFacts> Facts(const PinnedFile& file) const;
};

}  // namespace kadotag::platform
