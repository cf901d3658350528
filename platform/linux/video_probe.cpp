// The batch's files probed in turn: the files of one folder share one hold
// on it, and the next files' headers are read ahead while a question waits.
// A batch listed whole has nobody waiting between files: its files are
// probed many at a time, ahead of their turns.
#include <sys/resource.h>

#include <cstdlib>
#include <deque>
#include <utility>

#include "platform/linux/batched_probe.h"
#include "platform/linux/file_read_ahead.h"
#include "platform/linux/pinned_file.h"
#include "platform/video.h"

namespace kadotag::platform {
namespace {

// Files whose headers are read ahead of their question.
constexpr std::size_t kReadAhead = 4;
// Files probed ahead of their turns, at most.
constexpr std::size_t kProbedAhead = 1024;

// Batched system calls unless the environment asks for plain ones (to
// measure them against each other).
IoWay ProbeIoWay() {
  const char* plain = std::getenv("KADOTAG_PLAIN_IO");
  return plain && *plain ? IoWay::kPlain : IoWay::kRing;
}

// A listed batch holds one handle per folder until its renames are done:
// the soft limit on open files (often 1024) is raised to the hard one. The
// Linux programs wait on descriptors with poll only, never select, which
// numbers past 1024 would break.
void RaiseOpenFileLimit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
      limit.rlim_cur >= limit.rlim_max) {
    return;
  }
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

struct VideoProbe::Impl {
  std::function<std::optional<std::string>()> next_path;
  std::deque<std::string> coming;  // the next file's path first
  bool all_out = false;            // next_path has handed out the last
  VideoReader reader;
  FileReadAhead read_ahead;
  // The file before, lending its hold on its folder.
  std::optional<PinnedFile::Impl> last;
  std::unique_ptr<BatchedProbe> batched;

  std::optional<ProbedFile> NextBatched() {
    while (!all_out && batched->waiting() < kProbedAhead) {
      std::optional<std::string> path = next_path();
      if (!path) {
        all_out = true;
        batched->Finish();
        break;
      }
      batched->Add(std::move(*path));
    }
    return batched->Next();
  }
};

VideoProbe::VideoProbe(std::function<std::optional<std::string>()> next_path,
                       ProbeTurns turns, NewNameOf new_name_of)
    : impl_(std::make_unique<Impl>()) {
  RaiseOpenFileLimit();
  impl_->next_path = std::move(next_path);
  if (turns == ProbeTurns::kAllAhead) {
    impl_->batched =
        std::make_unique<BatchedProbe>(ProbeIoWay(), std::move(new_name_of));
  }
}

VideoProbe::~VideoProbe() = default;

// One file probed at its turn.
static std::optional<ProbedFile> NextInTurn(VideoProbe::Impl& probe) {
  // The next files' headers are read while this file's question waits.
  while (!probe.all_out && probe.coming.size() <= kReadAhead) {
    std::optional<std::string> path = probe.next_path();
    if (!path) {
      probe.all_out = true;
      break;
    }
    if (!probe.coming.empty()) probe.read_ahead.Expect(*path);
    probe.coming.push_back(std::move(*path));
  }
  if (probe.coming.empty()) return std::nullopt;
  ProbedFile file;
  file.path = std::move(probe.coming.front());
  probe.coming.pop_front();
  // The file is pinned for its whole turn, so Yes renames what was shown.
  ErrorOr<PinnedFile> pinned =
      PinBeside(file.path, probe.last ? &*probe.last : nullptr);
  if (!pinned) {
    probe.last.reset();
    file.facts = pinned.error();
    return file;
  }
  probe.last = pinned->impl();
  file.facts = probe.reader.Facts(*pinned);
  if (file.facts) file.pinned = std::move(*pinned);
  return file;
}

std::optional<ProbedFile> VideoProbe::Next() {
  Impl& probe = *impl_;
  return probe.batched ? probe.NextBatched() : NextInTurn(probe);
}

}  // namespace kadotag::platform
