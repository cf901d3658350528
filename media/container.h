// Which reader a video file needs, told from its first bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "media/video_facts.h"

namespace kadotag::media {

// The first bytes that tell a container apart.
inline constexpr std::size_t kContainerHeadBytes = 16;

// The container that a file's first bytes name: "RIFF" size "AVI ", an EBML
// header, a box header of a type that starts ISO base media files, the ASF
// header object's GUID, "FLV" and version 1, "OggS", an MPEG pack or sequence
// header, or a transport stream's sync byte (which its reader confirms).
Container ContainerOf(std::string_view head);

// The facts of the file that read gives, by the reader its first bytes name.
// An AVI file answers as its header stands in for the system's AVI library:
// the main header's size and the first video stream's FourCC text.
std::optional<VideoFacts> ReadVideoFacts(const ReadAt& read);
// The same, with the file's first bytes read before (the whole file where
// first_bytes_are_file says so): what they hold is not read again.
std::optional<VideoFacts> ReadVideoFacts(const ReadAt& read,
                                         std::string_view first_bytes,
                                         bool first_bytes_are_file);

}  // namespace kadotag::media
