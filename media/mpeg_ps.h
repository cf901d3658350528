// A reader of the video facts of MPEG program streams (.mpg, .mpeg, .vob)
// and of bare MPEG video streams.
#pragma once

#include <optional>

#include "media/bounded_reader.h"
#include "media/video_facts.h"

namespace kadotag::media {

// The first video stream's key and frame size, from its MPEG-1 or MPEG-2
// sequence header or its H.264 parameter set, or nothing unless the file
// begins with a pack header (or a sequence header) and its packs lead to
// such a stream.
std::optional<VideoFacts> ReadMpegPsFacts(const ReadAt& read);
std::optional<VideoFacts> ReadMpegPsFacts(BoundedReader& reader);

}  // namespace kadotag::media
