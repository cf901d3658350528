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

// Names in a folder need no right to list it: a folder that may only be
// searched (mode 0311) still lets its files be read and renamed.
constexpr int kHoldFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

std::shared_ptr<HeldFolder> HoldFolder(const std::string& path) {
  auto held = std::make_shared<HeldFolder>(
      UniqueFd(::open(path.c_str(), kHoldFlags)), path);
  struct stat st;
  if (!held->valid() || ::fstat(held->get(), &st) != 0) {
    const int reason = errno;
    held = std::make_shared<HeldFolder>(UniqueFd(), path);
    errno = reason;
    return held;
  }
  held->device = st.st_dev;
  held->inode = st.st_ino;
  return held;
}

int HeldFolder::get() const {
  if (!fd_.valid() && let_go_) {
    UniqueFd fd(::open(path_.c_str(), kHoldFlags));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) return -1;
    if (st.st_dev != device || st.st_ino != inode) {
      errno = ENOENT;  // another folder has taken its path
      return -1;
    }
    fd_ = std::move(fd);
  }
  return fd_.get();
}

void HeldFolder::LetGo() const {
  let_go_ = true;
  fd_.Reset();
}

void HeldFolder::DoneWith() const {
  if (let_go_) fd_.Reset();
}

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
  // Pinned by its path alone (as an undo pins what a batch renamed), a link
  // is not taken for the file it leads to, even the very file recorded.
  ErrorOr<PinnedFile> pinned = PinBeside(path, nullptr);
  if (pinned && pinned->impl().link_inode != 0) {
    return std::errc::invalid_argument;
  }
  return pinned;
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
    impl->folder = HoldFolder(folder);
    if (!impl->folder->valid()) return LastError();
  }
  // The type is checked before anything is opened: a device or FIFO named
  // x.avi is never opened at all.
  if (::fstatat(impl->folder->get(), impl->name(), &st, AT_SYMLINK_NOFOLLOW) !=
      0) {
    return LastError();
  }
  if (S_ISLNK(st.st_mode)) {
    impl->link_inode = st.st_ino;
    if (::fstatat(impl->folder->get(), impl->name(), &st, 0) != 0) {
      return LastError();
    }
  }
  if (!S_ISREG(st.st_mode)) {
    return S_ISDIR(st.st_mode) ? std::errc::is_a_directory
                               : std::errc::invalid_argument;
  }
  impl->device = st.st_dev;
  impl->inode = st.st_ino;
  return PinnedFile(std::move(impl));
}

bool StillPinned(const PinnedFile::Impl& file, int folder, struct stat* now) {
  // The name itself, not what it leads to: a link put in the file's place
  // leads to the very file, yet renaming it would rename the link.
  struct stat own;
  struct stat& st = now ? *now : own;
  if (::fstatat(folder, file.name(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (file.link_inode != 0) {
    if (!S_ISLNK(st.st_mode) || st.st_dev != file.folder->device ||
        st.st_ino != file.link_inode ||
        ::fstatat(folder, file.name(), &st, 0) != 0) {
      return false;
    }
  }
  return S_ISREG(st.st_mode) && st.st_dev == file.device &&
         st.st_ino == file.inode;
}

namespace {

// The last way when no no-replace rename is had: a hard link fails where
// the new name exists. Without either, nothing is renamed: a rename that
// may replace can't be made safe (a name reserved beforehand is a file that
// another can write into, or rename onto, before ours replaces it).
ErrorOr<Success> RenameByLink(int folder, const char* from, const char* to) {
  if (::linkat(folder, from, folder, to, 0) == 0) {
    if (::unlinkat(folder, from, 0) == 0) return Success{};
    const std::error_code reason = LastError();
    ::unlinkat(folder, to, 0);
    return reason;
  }
  if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
    return std::errc::operation_not_supported;
  }
  return LastError();
}

ErrorOr<Success> RenameIn(const PinnedFile::Impl& file, int folder,
                          const std::string& new_name) {
  if (folder < 0 || !StillPinned(file, folder)) {
    return KadotagError::kFileChanged;
  }
  const char* from = file.name();
  if (::renameat2(folder, from, folder, new_name.c_str(), RENAME_NOREPLACE) ==
      0) {
    return Success{};
  }
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    return LastError();
  }
  return RenameByLink(folder, from, new_name.c_str());
}

}  // namespace

ErrorOr<Success> RenameNoReplace(const PinnedFile& pinned,
                                 const std::string& to) {
  const PinnedFile::Impl& file = pinned.impl();
  // The new name stays in the file's own folder: the held one.
  const std::size_t slash = to.rfind('/');
  if (slash == std::string::npos ||
      to.compare(0, slash + 1, file.path, 0, file.name_at) != 0) {
    return std::errc::invalid_argument;
  }
  const std::string new_name = to.substr(slash + 1);
  const ErrorOr<Success> renamed = RenameIn(file, file.folder->get(), new_name);
  file.folder->DoneWith();
  return renamed;
}

std::optional<std::size_t> NameLengthLimit(const PinnedFile& file) {
  // A held folder stays on its file system: once asked is enough.
  const HeldFolder& folder = *file.impl().folder;
  long limit = folder.name_max.load(std::memory_order_relaxed);
  if (limit == 0) {
    errno = 0;
    const int fd = folder.get();
    limit = fd < 0 ? -1 : ::fpathconf(fd, _PC_NAME_MAX);
    folder.DoneWith();
    if (limit <= 0) limit = -1;
    folder.name_max.store(limit, std::memory_order_relaxed);
  }
  if (limit < 0) return std::nullopt;
  return static_cast<std::size_t>(limit);
}

bool NameTaken(const PinnedFile& file, const std::string& name) {
  if (const auto looked = std::move(file.impl().looked);
      looked && looked->name == name) {
    return looked->taken;
  }
  const HeldFolder& folder = *file.impl().folder;
  struct stat st;
  const bool taken =
      ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  folder.DoneWith();
  return taken;
}

}  // namespace kadotag::platform
