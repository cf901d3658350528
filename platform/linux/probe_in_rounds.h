// A run of the batch's files probed together, each step of the probe one
// round of system calls for all of them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/io_rounds.h"
#include "platform/linux/pinned_file.h"
#include "platform/linux/unique_fd.h"
#include "platform/video.h"

namespace kadotag::platform {

// One file as the rounds found it: pinned, with its facts; else the reason.
struct ProbedInRound {
  std::string path;
  std::unique_ptr<PinnedFile::Impl> pin;  // set whenever facts are
  ErrorOr<VideoFacts> facts = KadotagError::kNotAVideo;
  std::optional<bool> new_name_taken;  // as in ProbedFile
  std::string new_name;
};

// A thread's means of probing runs of files: its rounds, its view of the
// process's descriptors, its read buffers. Made and used on one thread.
class RoundProbe {
 public:
  explicit RoundProbe(IoWay way);

  // The files of paths probed as the probe of one file at a time would find
  // them, in their order; where new_name_of is given, with whether an entry
  // already bears each one's new name.
  std::vector<ProbedInRound> Probe(std::vector<std::string> paths,
                                   const NewNameOf& new_name_of = nullptr);

 private:
  std::unique_ptr<IoRounds> rounds_;
  // /proc/self/fd, where there is one: a descriptor reopened through it is
  // found with a lookup of one name, not of a whole path.
  UniqueFd descriptors_;
  std::unique_ptr<char[]> heads_;  // each file's first bytes, kept as read
  std::size_t head_room_ = 0;      // files heads_ has room for
};

}  // namespace kadotag::platform
