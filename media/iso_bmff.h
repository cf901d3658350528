// A reader of the video facts of ISO base media files: MP4, M4V, MOV, 3GP.
#pragma once

#include <optional>

#include "media/bounded_reader.h"
#include "media/video_facts.h"

namespace kadotag::media {

// The first video track's sample entry type and its width and height, or
// nothing unless the file is a box structure with a moov box that holds a
// track whose handler is "vide" with a visual sample entry.
std::optional<VideoFacts> ReadIsoBmffFacts(const ReadAt& read);
std::optional<VideoFacts> ReadIsoBmffFacts(BoundedReader& reader);

}  // namespace kadotag::media
