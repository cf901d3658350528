// Pinning a file for its probe, and renaming exactly that file.
#include "platform/linux/pinned_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/linux/last_error.h"

namespace kadotag::platform {

PinnedFile::PinnedFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PinnedFile::PinnedFile(PinnedFile&&) noexcept = default;
PinnedFile& PinnedFile::operator=(PinnedFile&&) noexcept = default;
PinnedFile::~PinnedFile() = default;

const std::string& PinnedFile::path() const { return impl_->path; }

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Without /proc a checked handle can't be opened for reading: the name is
// opened again, and only where it stays on the folder's own file system, so
// no link swapped in meanwhile leads to a device elsewhere (/dev/zero, a
// terminal), where anyone may point one.
UniqueFd OpenAgainByName(int folder, const char* name) {
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  open_how how{};
  how.flags = kFlags;
  how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, folder, name, &how, sizeof how);
  if (fd >= 0 || errno != ENOSYS) return UniqueFd(static_cast<int>(fd));
  // A kernel without openat2: no link at all.
  return UniqueFd(::openat(folder, name, kFlags | O_NOFOLLOW));
}

}  // namespace

UniqueFd OpenRegularFile(int folder, const char* name, struct stat* checked) {
  // A handle that opens nothing: a device or FIFO opened even for a moment
  // may do more than be read (rewind a tape, release a FIFO's writer).
  const UniqueFd handle(::openat(folder, name, O_PATH | O_CLOEXEC));
  struct stat st;
  if (!handle.valid() || ::fstat(handle.get(), &st) != 0) return {};
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return {};
  }
  if (checked != nullptr) *checked = st;
  // Reopened through the handle: the very file checked, whatever the name
  // has come to hold meanwhile.
  char through_handle[32];
  std::snprintf(through_handle, sizeof through_handle, "/proc/self/fd/%d",
                handle.get());
  UniqueFd fd(
      ::open(through_handle, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.valid() || errno != ENOENT) return fd;
  fd = OpenAgainByName(folder, name);
  struct stat opened;
  if (!fd.valid() || ::fstat(fd.get(), &opened) != 0) return {};
  if (!SameFile(opened, st)) {
    errno = ENOENT;  // the name no longer names the file checked
    return {};
  }
  return fd;
}

UniqueFd OpenRegularFile(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return OpenRegularFile(AT_FDCWD, path.c_str());
  }
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const UniqueFd held(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!held.valid()) return {};
  return OpenRegularFile(held.get(), path.c_str() + slash + 1);
}

ErrorOr<PinnedFile> PinnedFile::Pin(const std::string& path) {
  return PinBeside(path, nullptr);
}

ErrorOr<PinnedFile> PinBeside(const std::string& path,
                              const PinnedFile::Impl* neighbour) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 == path.size()) {
    return std::errc::invalid_argument;
  }
  auto impl = std::make_unique<PinnedFile::Impl>();
  impl->path = path;
  impl->name_at = static_cast<uint32_t>(slash + 1);
  const std::size_t folder_size = slash + 1;  // the folder with its slash
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  // The neighbour's hold serves while its folder's path still names that
  // folder: one moved away meanwhile, with another made in its place, must
  // not lend its files to the new one's names.
  if (neighbour && neighbour->name_at == folder_size &&
      neighbour->path.compare(0, folder_size, path, 0, folder_size) == 0 &&
      ::stat(folder.c_str(), &st) == 0 &&
      st.st_dev == neighbour->folder->device &&
      st.st_ino == neighbour->folder->inode) {
    impl->folder = neighbour->folder;
  } else {
    auto fd = std::make_shared<HeldFolder>(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (!fd->valid() || ::fstat(fd->get(), &st) != 0) return LastError();
    fd->device = st.st_dev;
    fd->inode = st.st_ino;
    impl->folder = std::move(fd);
  }
  // The type is checked before anything is opened: a device or FIFO named
  // x.avi is never opened at all.
  if (::fstatat(impl->folder->get(), impl->name(), &st, 0) != 0) {
    return LastError();
  }
  if (!S_ISREG(st.st_mode)) {
    return S_ISDIR(st.st_mode) ? std::errc::is_a_directory
                               : std::errc::invalid_argument;
  }
  impl->device = st.st_dev;
  impl->inode = st.st_ino;
  return PinnedFile(std::move(impl));
}

bool StillPinned(const PinnedFile::Impl& file) {
  struct stat st;
  return ::fstatat(file.folder->get(), file.name(), &st, 0) == 0 &&
         S_ISREG(st.st_mode) && st.st_dev == file.device &&
         st.st_ino == file.inode;
}

ErrorOr<Done> RenameOverReservation(int folder, const std::string& from,
                                    const std::string& to) {
  const UniqueFd reservation(
      ::openat(folder, to.c_str(),
               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!reservation.valid()) return LastError();
  struct stat ours;
  if (::fstat(reservation.get(), &ours) != 0) return LastError();
  if (::renameat(folder, from.c_str(), folder, to.c_str()) == 0) return Done{};
  const std::error_code reason = LastError();
  // Take back the reservation, but only while it is still ours.
  struct stat st;
  if (::fstatat(folder, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      st.st_dev == ours.st_dev && st.st_ino == ours.st_ino) {
    ::unlinkat(folder, to.c_str(), 0);
  }
  return reason;
}

ErrorOr<Done> RenameNoReplace(const PinnedFile& pinned, const std::string& to) {
  const PinnedFile::Impl& file = pinned.impl();
  // The new name stays in the file's own folder: the held one.
  const std::size_t slash = to.rfind('/');
  if (slash == std::string::npos ||
      to.compare(0, slash + 1, file.path, 0, file.name_at) != 0) {
    return std::errc::invalid_argument;
  }
  const std::string new_name = to.substr(slash + 1);
  // No reason of the system's: the file is no longer the one shown.
  if (!StillPinned(file)) return std::error_code();

  const int folder = file.folder->get();
  const char* from = file.name();
  if (::renameat2(folder, from, folder, new_name.c_str(), RENAME_NOREPLACE) ==
      0) {
    return Done{};
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    return LastError();
  }

  // No no-replace rename here: a hard link fails where the new name exists.
  if (::linkat(folder, from, folder, new_name.c_str(), 0) == 0) {
    if (::unlinkat(folder, from, 0) == 0) return Done{};
    const std::error_code reason = LastError();
    ::unlinkat(folder, new_name.c_str(), 0);
    return reason;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
    return LastError();
  }
  return RenameOverReservation(folder, from, new_name);
}

std::optional<std::size_t> NameLengthLimit(const PinnedFile& file) {
  // A held folder stays on its file system: once asked is enough.
  const HeldFolder& folder = *file.impl().folder;
  long limit = folder.name_max.load(std::memory_order_relaxed);
  if (limit == 0) {
    errno = 0;
    limit = ::fpathconf(folder.get(), _PC_NAME_MAX);
    if (limit <= 0) limit = -1;
    folder.name_max.store(limit, std::memory_order_relaxed);
  }
  if (limit < 0) return std::nullopt;
  return static_cast<std::size_t>(limit);
}

bool NameTaken(const PinnedFile& file, const std::string& name) {
  struct stat st;
  return ::fstatat(file.impl().folder->get(), name.c_str(), &st,
                   AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace kadotag::platform
