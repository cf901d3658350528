// A reader of the video facts of ASF files: WMV, ASF.
#pragma once

#include <optional>

#include "media/bounded_reader.h"
#include "media/video_facts.h"

namespace kadotag::media {

// The first video stream's FourCC and frame size, from the BITMAPINFOHEADER
// of its stream properties object, or nothing unless the file begins with a
// header object that holds one.
std::optional<VideoFacts> ReadAsfFacts(const ReadAt& read);
std::optional<VideoFacts> ReadAsfFacts(BoundedReader& reader);

}  // namespace kadotag::media
