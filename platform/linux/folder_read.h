// One folder's listing read whole: what FolderListing hands out entry by
// entry, read on a prefetch thread or on the walk's own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace kadotag::platform {

struct FolderRead {
  bool open = false;
  std::optional<FolderId> identity;
  // A folder of /proc: what it lists depends on the thread that reads it,
  // and the links in it are not followed.
  bool on_proc = false;
  std::string names;             // each name ends in a NUL byte
  std::vector<EntryKind> kinds;  // one per name

  std::size_t bytes() const {
    return names.size() + kinds.size() * sizeof(EntryKind);
  }
};

// folder ends in "/". Entries as readdir gives them, in its order, each
// with the kind of what it leads to; in a folder of /proc a link counts
// as a file.
std::unique_ptr<FolderRead> ReadFolder(const std::string& folder);

// Whether the open folder fd, on device, lies on /proc. Its links are
// followed nowhere: those in /proc/PID/fd, cwd and root lead to whatever
// the reading process holds, the walk's own listings among them, and
// /proc/thread-self differs from thread to thread.
bool OnProc(int fd, uint64_t device);

// The kind of the entry name in the open folder fd, of what a link leads
// to; a link on /proc, or one whose way leads through a link of
// /proc's own, counts as a file.
EntryKind KindAt(int fd, const char* name, bool on_proc);

// The listing of folder from the walk's prefetch: one read ahead, or one
// being read (waited for), or read here and now, its subfolders handed on.
std::unique_ptr<FolderRead> TakeFolderRead(FolderWalk::Impl& prefetch,
                                           const std::string& folder);

// Starts the walk's reading threads now rather than once a read has had to
// wait for the disk: to try them on a tree in the caches.
void StartReadingAhead(FolderWalk& walk);

}  // namespace kadotag::platform
