// The batch's files probed in turn. The files after the one at its turn
// are probed ahead, many at a time, on threads of their own: at its turn a
// file read ahead is looked at once more, and probed again where it may
// have changed since. A batch listed whole has no turns to look again at.
#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "platform/linux/batched_probe.h"
#include "platform/linux/pinned_file.h"
#include "platform/video.h"

namespace kadotag::platform {
namespace {

// Batched system calls unless the environment asks for plain ones (to
// measure them against each other).
IoWay ProbeIoWay() {
  const char* plain = std::getenv("KADOTAG_PLAIN_IO");
  return plain && *plain ? IoWay::kPlain : IoWay::kRing;
}

bool SameTime(const struct timespec& a, const struct statx_timestamp& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == static_cast<long>(b.tv_nsec);
}

// Whether the file read ahead is, at its turn, still what was read: its
// folder's path leads to the folder held, and the name there to the same
// file, of the same size and times.
bool StillAsSeen(const PinnedFile::Impl& pin, const SeenFile& seen) {
  const HeldFolder& folder = *pin.folder;
  const std::string folder_path =
      pin.name_at == 1 ? std::string("/") : pin.path.substr(0, pin.name_at - 1);
  struct stat st;
  if (::stat(folder_path.c_str(), &st) != 0 || st.st_dev != folder.device ||
      st.st_ino != folder.inode) {
    return false;
  }
  const int fd = folder.get();
  return fd >= 0 && StillPinned(pin, fd, &st) &&
         static_cast<uint64_t>(st.st_size) == seen.size &&
         SameTime(st.st_mtim, seen.modified) &&
         SameTime(st.st_ctim, seen.changed);
}

// path pinned and read now; neighbour, where given, lends its hold on the
// folder while the folder's path still leads to it.
ProbedFile ProbeNow(std::string path, const PinnedFile::Impl* neighbour,
                    const VideoReader& reader) {
  ProbedFile file;
  file.path = std::move(path);
  // The file is pinned for its whole turn, so Yes renames what was shown.
  ErrorOr<PinnedFile> pinned = PinBeside(file.path, neighbour);
  if (!pinned) {
    file.facts = pinned.error();
    return file;
  }
  file.facts = reader.Facts(*pinned);
  if (file.facts) file.pinned = std::move(*pinned);
  return file;
}

}  // namespace

struct VideoProbe::Impl {
  std::function<std::optional<std::string>()> next_path;
  ProbeTurns turns = ProbeTurns::kEachAtItsTurn;
  bool all_out = false;  // next_path has handed out the last
  bool first_done = false;
  VideoReader reader;
  BatchedProbe batched;

  Impl(std::function<std::optional<std::string>()> next_path, ProbeTurns turns,
       NewNameOf new_name_of)
      : next_path(std::move(next_path)),
        turns(turns),
        batched(ProbeIoWay(), std::move(new_name_of),
                turns == ProbeTurns::kAllAhead ? FolderHolds::kLetGo
                                               : FolderHolds::kKept) {}

  void AddAhead() {
    while (!all_out && batched.WantsMore()) {
      std::optional<std::string> path = next_path();
      if (!path) {
        all_out = true;
        batched.Finish();
        break;
      }
      batched.Add(std::move(*path));
    }
  }
};

VideoProbe::VideoProbe(std::function<std::optional<std::string>()> next_path,
                       ProbeTurns turns, NewNameOf new_name_of)
    : impl_(std::make_unique<Impl>(std::move(next_path), turns,
                                   std::move(new_name_of))) {}

VideoProbe::~VideoProbe() = default;

std::optional<ProbedFile> VideoProbe::Next() {
  Impl& probe = *impl_;
  if (probe.turns == ProbeTurns::kEachAtItsTurn && !probe.first_done) {
    // The first question waits for no round: its file is probed alone,
    // while the rounds start on the files after it.
    probe.first_done = true;
    std::optional<std::string> path = probe.next_path();
    if (!path) return std::nullopt;
    probe.AddAhead();
    return ProbeNow(std::move(*path), nullptr, probe.reader);
  }
  probe.AddAhead();
  std::optional<ProbedInRound> ahead = probe.batched.Next();
  if (!ahead) return std::nullopt;
  if (probe.turns == ProbeTurns::kEachAtItsTurn &&
      !(ahead->pin && ahead->seen && StillAsSeen(*ahead->pin, *ahead->seen))) {
    return ProbeNow(std::move(ahead->path), ahead->pin.get(), probe.reader);
  }
  ProbedFile file;
  file.path = std::move(ahead->path);
  file.facts = std::move(ahead->facts);
  if (ahead->pin) file.pinned.emplace(std::move(ahead->pin));
  return file;
}

}  // namespace kadotag::platform
