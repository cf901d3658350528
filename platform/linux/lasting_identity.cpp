/*
 * Identifies a file by device, inode and birth time, and finds names in a folder that may belong
 * to such an identity. The birth time helps to tell a file from a later one that was given the
 * same inode number.
 */
#include "platform/lasting_identity.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/linux/pinned_file.h"

namespace kadotag::platform {
namespace {

// Nanoseconds since the epoch: 2 s and 5 ns give 2000000005. 0 means that the file system or the
// call gave no birth time.
int64_t Born(int folder, const char* name) {
  struct statx st {};
  if (::statx(folder, name, 0, STATX_BTIME, &st) != 0 ||
      (st.stx_mask & STATX_BTIME) == 0) {
    return 0;
  }
  return static_cast<int64_t>(st.stx_btime.tv_sec) * 1000000000 +
         st.stx_btime.tv_nsec;
}

}  // namespace

LastingIdentity IdentityOf(const PinnedFile& file) {
  const PinnedFile::Impl& pinned = file.impl();
  return {pinned.device, pinned.inode,
          Born(pinned.folder->get(), pinned.name())};
}

std::optional<LastingIdentity> RegularFileIdentity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return LastingIdentity{st.st_dev, st.st_ino, Born(AT_FDCWD, path.c_str())};
}

std::vector<std::string> NamesThatMayHold(const std::string& folder,
                                          const LastingIdentity& identity) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    // Equal inode numbers make only a candidate, as device and birth time are not compared here.
    if (entry->d_ino == identity.inode) names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  return names;
}

bool PathTaken(const std::string& path) {
  struct stat st;
  // lstat also finds a dangling link. An error other than ENOENT counts as taken, since it doesn't
  // show that the name is free.
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace kadotag::platform
