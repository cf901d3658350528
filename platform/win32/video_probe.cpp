// The batch's files probed in turn, each on its own, as the Windows program
// always has: nothing is held between files or read ahead.
#include <utility>

#include "platform/video.h"

namespace kadotag::platform {

struct VideoProbe::Impl {
  std::function<std::optional<std::string>()> next_path;
  VideoReader reader;
};

// Each file is pinned and read at its turn, however the batch goes; the
// new name is looked for at the rename.
VideoProbe::VideoProbe(std::function<std::optional<std::string>()> next_path,
                       ProbeTurns, NewNameOf)
    : impl_(std::make_unique<Impl>()) {
  impl_->next_path = std::move(next_path);
}

VideoProbe::~VideoProbe() = default;

std::optional<ProbedFile> VideoProbe::Next() {
  std::optional<std::string> path = impl_->next_path();
  if (!path) return std::nullopt;
  ProbedFile file;
  file.path = std::move(*path);
  // The file is pinned for its whole turn, so Yes renames what was shown.
  ErrorOr<PinnedFile> pinned = PinnedFile::Pin(file.path);
  if (!pinned) {
    file.facts = pinned.error();
    return file;
  }
  file.facts = impl_->reader.Facts(*pinned);
  if (file.facts) file.pinned = std::move(*pinned);
  return file;
}

}  // namespace kadotag::platform
