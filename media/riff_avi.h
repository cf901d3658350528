// A reader of the header of a RIFF AVI file: the frame size and the first
// video stream's format, where no system library reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/bitmap_info_header.h"
#include "media/video_facts.h"

namespace kadotag::media {

struct AviHeader {
  uint32_t width = 0;   // avih dwWidth
  uint32_t height = 0;  // avih dwHeight
  bool has_video = false;
  // The first video stream's strf, up to its first kBitmapInfoHeaderBytes
  // bytes.
  std::string video_format;
  uint64_t video_format_size = 0;
};

// At most this much of a file is read, wherever its size fields point.
inline constexpr uint64_t kHeaderReadLimit = 1 << 20;

class BoundedReader;

// The header of the AVI file that read gives, or nothing unless the file
// starts with "RIFF" size "AVI " and holds a complete hdrl list with avih.
std::optional<AviHeader> ReadAviHeader(const ReadAt& read);
// The same through a reader's windows, without copying them.
std::optional<AviHeader> ReadAviHeader(BoundedReader& reader);

// The same over bytes in memory.
std::optional<AviHeader> ParseAviHeader(std::string_view bytes);

}  // namespace kadotag::media
