// The facts of a file already opened for reading, shared by the probe that
// takes one file at a time and the one that takes many.
#pragma once

#include <cstdint>
#include <string_view>
#include <system_error>

#include "platform/video.h"

namespace kadotag::platform {

// file's facts, its size as it was when it was opened; head, where not
// empty, holds the file's first bytes, read before, and spares their reads.
// Fails with NoFrameSizeError() for a video whose width or height is 0.
ErrorOr<VideoFacts> FactsOfOpenFile(int file, uint64_t file_size,
                                    std::string_view head);

// Why a video that was read can't be named: it tells no frame size, which
// the system has no reason of its own for.
std::error_code NoFrameSizeError();

}  // namespace kadotag::platform
