// The POSIX side of a pinned file, shared by the probe's open and the
// rename.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/linux/unique_fd.h"

namespace kadotag::platform {

// A folder held for the files pinned in it, and what is asked of it once
// for all of them. A batch that keeps thousands of files for later can't
// keep a descriptor for each of their folders: such a hold lets its
// descriptor go and opens the folder's path again when it is used, and
// only while the path still names that very folder. Used by one thread at a
// time.
struct HeldFolder {
  HeldFolder(UniqueFd fd, std::string path)
      : fd_(std::move(fd)), path_(std::move(path)) {}
  dev_t device = 0;
  ino_t inode = 0;
  // The longest name it takes: 0 until asked, -1 where the system can't tell.
  mutable std::atomic<long> name_max{0};
  // Whether every change to a file in it moves the file's change time on,
  // as where this kernel keeps the times itself: set by a probe that asked.
  bool times_show_changes = false;

  // The folder's descriptor, opened again where it was let go; -1 where the
  // folder's path no longer leads to it.
  int get() const;
  bool valid() const { return fd_.valid(); }
  // From now on the descriptor is open only while in use.
  void LetGo() const;
  // Closes a descriptor opened again, once its use is over.
  void DoneWith() const;

 private:
  mutable UniqueFd fd_;
  std::string path_;
  mutable bool let_go_ = false;
};

// Opens the folder at path (a descriptor for names in it, which lists
// nothing) and reads its identity; invalid, with errno telling why, where
// that fails.
std::shared_ptr<HeldFolder> HoldFolder(const std::string& path);

// A whole batch of them may be kept: nothing twice.
struct PinnedFile::Impl {
  std::string path;
  // The folder that held the file when it was probed, shared with the
  // neighbours pinned in it.
  std::shared_ptr<const HeldFolder> folder;
  uint32_t name_at = 0;  // where the file's name in that folder starts
  dev_t device = 0;
  ino_t inode = 0;
  // Where the name was a link when pinned, the link's own inode: another
  // link put in its place, even to the same file, is no longer it.
  ino_t link_inode = 0;
  // A new name the probe looked for while it held the folder: NameTaken
  // answers its first question about that name from it.
  struct NameLooked {
    std::string name;
    bool taken = false;
  };
  mutable std::shared_ptr<const NameLooked> looked;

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

// Whether name in folder (the pinned file's folder, open) is still the
// pinned file, looked at without following a link; now, where given,
// receives the file's status.
bool StillPinned(const PinnedFile::Impl& file, int folder,
                 struct stat* now = nullptr);

}  // namespace kadotag::platform
