// A reader of the video facts of MPEG transport streams: .ts, and .m2ts and
// .mts with their 4-byte time codes before each packet.
#pragma once

#include <optional>

#include "media/bounded_reader.h"
#include "media/video_facts.h"

namespace kadotag::media {

// The first video stream of the first program: the codec's key and the frame
// size its sequence header or parameter set gives (MPEG-1, MPEG-2, H.264,
// H.265), or nothing unless packets of 188, 192 or 204 bytes line up from
// the first byte and the program's tables lead to such a stream.
std::optional<VideoFacts> ReadMpegTsFacts(const ReadAt& read);
std::optional<VideoFacts> ReadMpegTsFacts(BoundedReader& reader);

}  // namespace kadotag::media
