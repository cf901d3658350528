// Pinning a file for its probe, and renaming it with MoveFileA.
#include "platform/platform.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {

struct PinnedFile::Impl {
  std::string path;
};

PinnedFile::PinnedFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PinnedFile::PinnedFile(PinnedFile&&) noexcept = default;
PinnedFile& PinnedFile::operator=(PinnedFile&&) noexcept = default;
PinnedFile::~PinnedFile() = default;

const std::string& PinnedFile::path() const { return impl_->path; }

std::optional<PinnedFile> PinnedFile::Pin(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return PinnedFile(std::make_unique<Impl>(Impl{path}));
}

bool RenameNoReplace(const PinnedFile& file, const std::string& to) {
  // MoveFileA fails where a file or folder of the new name exists.
  return ::MoveFileA(file.path().c_str(), to.c_str()) != FALSE;
}

}  // namespace kadotag::platform
