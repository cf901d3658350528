// The POSIX side of a pinned file, shared by the probe's open and the
// rename.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/linux/unique_fd.h"

namespace kadotag::platform {

struct PinnedFile::Impl {
  std::string path;
  // The folder that held the file when it was probed, shared with the
  // neighbours pinned in it.
  std::shared_ptr<const UniqueFd> folder;
  std::string name;  // the file's name in that folder
  dev_t device = 0;
  ino_t inode = 0;
};

// Whether name in the held folder is still the pinned file.
bool StillPinned(const PinnedFile::Impl& file);

// The last way to rename without replacing, for file systems that have
// neither a no-replace rename nor hard links: the new name is first taken by
// an empty file of our own, so nobody else's file can stand there when the
// rename replaces it.
bool RenameOverReservation(int folder, const std::string& from,
                           const std::string& to);

}  // namespace kadotag::platform
