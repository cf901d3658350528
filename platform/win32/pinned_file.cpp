// Pinning a file for its probe, and renaming it with MoveFileA.
#include "platform/win32/pinned_file.h"

#include "platform/win32/handles.h"

namespace kadotag::platform {

PinnedFile::PinnedFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PinnedFile::PinnedFile(PinnedFile&&) noexcept = default;
PinnedFile& PinnedFile::operator=(PinnedFile&&) noexcept = default;
PinnedFile::~PinnedFile() = default;

const std::string& PinnedFile::path() const { return impl_->path; }

std::optional<PinnedFile> PinnedFile::Pin(const std::string& path) {
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity || identity->folder) return std::nullopt;
  return PinnedFile(std::make_unique<Impl>(Impl{path, *identity}));
}

bool StillPinned(const PinnedFile::Impl& file) {
  const std::optional<FileIdentity> now = IdentityOf(file.path);
  return now && !now->folder && now->SameAs(file.identity);
}

bool RenameNoReplace(const PinnedFile& file, const std::string& to) {
  // What stands at the path may have changed while the question waited.
  // MoveFileA fails where a file or folder of the new name exists.
  return StillPinned(file.impl()) &&
         ::MoveFileA(file.path().c_str(), to.c_str()) != FALSE;
}

}  // namespace kadotag::platform
