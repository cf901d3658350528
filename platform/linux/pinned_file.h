// The POSIX side of a pinned file, shared by the probe's open and the
// rename.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/linux/unique_fd.h"

namespace kadotag::platform {

// A folder held for the files pinned in it, and what is asked of it once
// for all of them.
struct HeldFolder : UniqueFd {
  explicit HeldFolder(int fd) : UniqueFd(fd) {}
  dev_t device = 0;
  ino_t inode = 0;
  // The longest name it takes: 0 until asked, -1 where the system can't tell.
  mutable std::atomic<long> name_max{0};
};

// A whole batch of them may be kept: nothing twice.
struct PinnedFile::Impl {
  std::string path;
  // The folder that held the file when it was probed, shared with the
  // neighbours pinned in it.
  std::shared_ptr<const HeldFolder> folder;
  uint32_t name_at = 0;  // where the file's name in that folder starts
  dev_t device = 0;
  ino_t inode = 0;

  const char* name() const { return path.c_str() + name_at; }
  std::size_t name_size() const { return path.size() - name_at; }
};

// name in folder (a folder's descriptor, or AT_FDCWD) opened for reading
// when it is a regular file, links followed; anything else is never opened,
// not even for a moment. Invalid, with errno telling why, when it is no
// regular file or can't be opened. checked, where given, receives the
// status of the file opened.
UniqueFd OpenRegularFile(int folder, const char* name,
                         struct stat* checked = nullptr);
// The same for a path.
UniqueFd OpenRegularFile(const std::string& path);

// PinnedFile::Pin, where a neighbour pinned before in the same folder lends
// its hold on the folder, so the files of one folder share one.
ErrorOr<PinnedFile> PinBeside(const std::string& path,
                              const PinnedFile::Impl* neighbour);

// Whether name in the held folder is still the pinned file.
bool StillPinned(const PinnedFile::Impl& file);

// The last way to rename without replacing, for file systems that have
// neither a no-replace rename nor hard links: the new name is first taken by
// an empty file of our own, so nobody else's file can stand there when the
// rename replaces it.
ErrorOr<Done> RenameOverReservation(int folder, const std::string& from,
                                    const std::string& to);

}  // namespace kadotag::platform
