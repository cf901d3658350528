// A reader of the video facts of Matroska and WebM files.
#pragma once

#include <optional>

#include "media/bounded_reader.h"
#include "media/video_facts.h"

namespace kadotag::media {

// The first video track's codec ID and pixel width and height, or nothing
// unless the file is EBML of DocType "matroska" or "webm" whose Segment holds
// Tracks with a video track. For a "V_MS/VFW/FOURCC" track the FourCC text and
// the size come from the BITMAPINFOHEADER in its CodecPrivate.
std::optional<VideoFacts> ReadMatroskaFacts(const ReadAt& read);
std::optional<VideoFacts> ReadMatroskaFacts(BoundedReader& reader);

}  // namespace kadotag::media
