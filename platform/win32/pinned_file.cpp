// Pinning a file for its probe, and renaming it with MoveFileA.
#include "platform/win32/pinned_file.h"

#include "platform/win32/handles.h"

namespace kadotag::platform {

PinnedFile::PinnedFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PinnedFile::PinnedFile(PinnedFile&&) noexcept = default;
PinnedFile& PinnedFile::operator=(PinnedFile&&) noexcept = default;
PinnedFile::~PinnedFile() = default;

const std::string& PinnedFile::path() const { return impl_->path; }

ErrorOr<PinnedFile> PinnedFile::Pin(const std::string& path) {
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity) return std::errc::no_such_file_or_directory;
  if (identity->folder) return std::errc::is_a_directory;
  return PinnedFile(std::make_unique<Impl>(Impl{path, *identity}));
}

bool StillPinned(const PinnedFile::Impl& file) {
  const std::optional<FileIdentity> now = IdentityOf(file.path);
  return now && !now->folder && now->SameAs(file.identity);
}

ErrorOr<Success> RenameNoReplace(const PinnedFile& file,
                                 const std::string& to) {
  // What stands at the path may have changed while the question waited.
  if (!StillPinned(file.impl())) return KadotagError::kFileChanged;
  // MoveFileA fails where a file or folder of the new name exists.
  if (::MoveFileA(file.path().c_str(), to.c_str()) == FALSE) return LastError();
  return Success{};
}

std::optional<std::size_t> NameLengthLimit(const PinnedFile&) {
  return std::nullopt;
}

bool NameTaken(const PinnedFile& file, const std::string& name) {
  const std::string& path = file.path();
  const std::size_t delimiter = path.find_last_of("\\/");
  const std::string folder = delimiter == std::string::npos
                                 ? std::string()
                                 : path.substr(0, delimiter + 1);
  return ::GetFileAttributesA((folder + name).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

}  // namespace kadotag::platform
