// The facts of a file already opened for reading, shared by the probe that
// takes one file at a time and the one that takes many.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/video.h"

namespace kadotag::platform {

// file's facts, its size as it was when it was opened; head, where not
// empty, holds the file's first bytes, read before, and spares their reads.
// Fails with KadotagError::kNoFrameSize for a video whose width or height
// is 0.
ErrorOr<VideoFacts> FactsOfOpenFile(int file, uint64_t file_size,
                                    std::string_view head);

}  // namespace kadotag::platform
