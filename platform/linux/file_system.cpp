// Kinds, finds and text-file reads on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/files.h"
#include "platform/linux/folder_read.h"
#include "platform/linux/last_error.h"
#include "platform/linux/pinned_file.h"
#include "platform/linux/unique_fd.h"

namespace kadotag::platform {
namespace {

EntryKind KindOf(const struct stat& st) {
  return S_ISDIR(st.st_mode) ? EntryKind::kFolder : EntryKind::kFile;
}

}  // namespace

ErrorOr<EntryKind> KindOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return LastError();
  return KindOf(st);
}

ErrorOr<DirEntry> FindEntry(const std::string& path) {
  struct stat st;
  if (path.empty()) return std::errc::no_such_file_or_directory;
  if (path.back() == '/') {
    // Never an entry, but what stands there, or why nothing does.
    if (::lstat(path.c_str(), &st) != 0) return LastError();
    return std::errc::no_such_file_or_directory;
  }
  if (::lstat(path.c_str(), &st) != 0) return LastError();
  // A link counts as what it leads to; a dangling one as a file.
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (::stat(path.c_str(), &target) == 0) st = target;
  }
  return DirEntry{path.substr(path.rfind('/') + 1), KindOf(st)};
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Read here entry by entry, or whole by the walk's prefetch.
struct FolderListing::Impl {
  std::unique_ptr<DIR, DirCloser> dir;
  std::unique_ptr<FolderRead> read;
  std::size_t read_at = 0;  // in read->names
  std::size_t read_index = 0;
  std::optional<bool> on_proc;  // once a link has asked
};

FolderListing::FolderListing(const std::string& folder)
    : impl_(std::make_unique<Impl>()) {
  impl_->dir.reset(::opendir(folder.c_str()));
}

FolderListing::FolderListing(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)) {}
FolderListing::FolderListing(FolderListing&&) noexcept = default;
FolderListing& FolderListing::operator=(FolderListing&&) noexcept = default;
FolderListing::~FolderListing() = default;

FolderListing FolderWalk::List(const std::string& folder) {
  auto listing = std::make_unique<FolderListing::Impl>();
  listing->read = TakeFolderRead(*impl_, folder);
  return FolderListing(std::move(listing));
}

bool FolderListing::is_open() const {
  return impl_->read ? impl_->read->open : impl_->dir != nullptr;
}

std::optional<FolderId> FolderListing::identity() const {
  if (impl_->read) return impl_->read->identity;
  struct stat st;
  if (!impl_->dir || ::fstat(::dirfd(impl_->dir.get()), &st) != 0) {
    return std::nullopt;
  }
  return FolderId{st.st_dev, st.st_ino};
}

std::optional<DirEntry> FolderListing::Next() {
  if (const FolderRead* read = impl_->read.get()) {
    if (impl_->read_at >= read->names.size()) return std::nullopt;
    DirEntry entry{std::string(read->names.c_str() + impl_->read_at),
                   read->kinds[impl_->read_index++]};
    impl_->read_at += entry.name.size() + 1;
    return entry;
  }
  if (!impl_->dir) return std::nullopt;
  if (const dirent* found = ::readdir(impl_->dir.get())) {
    DirEntry entry{found->d_name, EntryKind::kFile};
    if (found->d_type == DT_DIR) {
      entry.kind = EntryKind::kFolder;
    } else if (found->d_type == DT_LNK || found->d_type == DT_UNKNOWN) {
      // Only here is the type unknown; a link is what it leads to.
      const int fd = ::dirfd(impl_->dir.get());
      if (!impl_->on_proc) {
        struct stat st;
        impl_->on_proc = ::fstat(fd, &st) == 0 && OnProc(fd, st.st_dev);
      }
      entry.kind = KindAt(fd, found->d_name, *impl_->on_proc);
    }
    return entry;
  }
  return std::nullopt;
}

std::optional<FolderId> FolderIdentity(const std::string& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return std::nullopt;
  }
  return FolderId{st.st_dev, st.st_ino};
}

ErrorOr<std::string> ReadTextFile(const std::string& path,
                                  std::size_t max_bytes) {
  // A FIFO or a device in its place is never opened.
  const UniqueFd fd = OpenRegularFile(path);
  if (!fd.valid()) return LastError();
  std::string text;
  // On the heap: the program may run with a small stack.
  constexpr std::size_t kBufferBytes = 65536;
  const std::unique_ptr<char[]> buffer(new char[kBufferBytes]);
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.get(), kBufferBytes);
    if (n == 0) return text;
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    const std::string_view chunk(buffer.get(), static_cast<std::size_t>(n));
    const std::size_t nul = chunk.find('\0');
    if (text.size() + std::min(nul, chunk.size()) > max_bytes) {
      return std::errc::file_too_large;
    }
    text.append(chunk.substr(0, nul));
    // The text ends at its first NUL: the rest is never read.
    if (nul != std::string_view::npos) return text;
  }
}

}  // namespace kadotag::platform
