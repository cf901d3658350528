// The BITMAPINFOHEADER that AVI, ASF and Matroska's VfW mode store as a video
// stream's format.
#pragma once

#include <cstddef>
#include <string_view>

#include "media/fourcc.h"
#include "media/video_facts.h"

namespace kadotag::media {

inline constexpr std::size_t kBitmapInfoHeaderBytes = 40;
// Where biCompression, the FourCC, lies in it.
inline constexpr std::size_t kCompressionOffset = 16;

inline std::string CompressionFourcc(std::string_view header) {
  return FourccText(header.substr(kCompressionOffset, 4));
}

// The codec and frame size a whole header (kBitmapInfoHeaderBytes) gives.
VideoFacts BitmapInfoFacts(std::string_view header);

}  // namespace kadotag::media
