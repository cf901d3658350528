// A reader of the video facts of Ogg files (.ogv): Theora and VP8.
#pragma once

#include <optional>

#include "media/bounded_reader.h"
#include "media/video_facts.h"

namespace kadotag::media {

// The first video stream's key ("theo" or "VP80") and its picture size, from
// the identification header on the stream's first page, or nothing unless
// the file is Ogg pages whose first pages begin such a stream.
std::optional<VideoFacts> ReadOggFacts(const ReadAt& read);
std::optional<VideoFacts> ReadOggFacts(BoundedReader& reader);

}  // namespace kadotag::media
