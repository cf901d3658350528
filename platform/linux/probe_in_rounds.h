// A run of the batch's files probed together, each step of the probe one
// round of system calls for all of them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/io_rounds.h"
#include "platform/linux/pinned_file.h"
#include "platform/linux/unique_fd.h"
#include "platform/video.h"

namespace kadotag::platform {

// A file's size and times as the rounds saw them, before reading it.
struct SeenFile {
  uint64_t size = 0;
  struct statx_timestamp modified {};
  struct statx_timestamp changed {};
};

// One file as the rounds found it: pinned, with its facts; else the reason.
struct ProbedInRound {
  std::string path;
  std::unique_ptr<PinnedFile::Impl> pin;  // set whenever facts are
  ErrorOr<VideoFacts> facts = KadotagError::kNotAVideo;
  // Where any later change to the file shows in its times: what they were.
  std::optional<SeenFile> seen;
};

// What becomes of the folders held for a run: let go, as a batch that keeps
// thousands of files to its end needs, or kept open for the files' turns,
// each of which looks at its folder and file again.
enum class FolderHolds { kLetGo, kKept };

// A thread's means of probing runs of files: its rounds, its view of the
// process's descriptors, its read buffers. Made and used on one thread.
class RoundProbe {
 public:
  explicit RoundProbe(IoWay way);

  // The files of paths probed as the probe of one file at a time would find
  // them, in their order; where new_name_of is given, each one's new name
  // looked for, for NameTaken to answer from.
  std::vector<ProbedInRound> Probe(std::vector<std::string> paths,
                                   const NewNameOf& new_name_of,
                                   FolderHolds holds);

 private:
  std::unique_ptr<IoRounds> rounds_;
  // /proc/self/fd, where there is one: a descriptor reopened through it is
  // found with a lookup of one name, not of a whole path.
  UniqueFd descriptors_;
  std::unique_ptr<char[]> heads_;  // each file's first bytes, kept as read
  std::size_t head_room_ = 0;      // files heads_ has room for
};

}  // namespace kadotag::platform
