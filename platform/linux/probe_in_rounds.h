// A run of the batch's files probed together, each step of the probe one
// round of system calls for all of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/io_rounds.h"
#include "platform/linux/pinned_file.h"
#include "platform/video.h"

namespace kadotag::platform {

// One file as the rounds found it: pinned, with its facts; else the reason.
struct ProbedInRound {
  std::string path;
  std::unique_ptr<PinnedFile::Impl> pin;  // set whenever facts are
  ErrorOr<VideoFacts> facts = std::error_code();
};

// The files of paths probed as the probe of one file at a time would find
// them, in their order.
std::vector<ProbedInRound> ProbeInRounds(IoRounds& rounds,
                                         std::vector<std::string> paths);

}  // namespace kadotag::platform
