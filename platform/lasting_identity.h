// Which file a name holds, told apart from every other file, those made
// after it was gone included: for a record kept across runs. Each backend
// that keeps such a record implements it; the build picks one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace kadotag::platform {

struct LastingIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  // When the file was made, in nanoseconds; 0 where the system can't tell.
  int64_t born = 0;

  // The same inode, and where both times are known, made at the same time:
  // an inode number freed and given to a new file doesn't make it the same.
  bool SameAs(const LastingIdentity& other) const {
    return device == other.device && inode == other.inode &&
           (born == 0 || other.born == 0 || born == other.born);
  }
};

// The pinned file's, its time of making read now.
LastingIdentity IdentityOf(const PinnedFile& file);

// The regular file that path names, links followed; nothing where it names
// none.
std::optional<LastingIdentity> RegularFileIdentity(const std::string& path);

// The names in folder (ending in the delimiter) that may hold the file of
// identity, in listing order: where the listing tells each entry's inode,
// only those it ties to the file.
std::vector<std::string> NamesThatMayHold(const std::string& folder,
                                          const LastingIdentity& identity);

// Whether path names anything, a dangling link included; also where the
// system can't tell, so that nothing is put in its place.
bool PathTaken(const std::string& path);

}  // namespace kadotag::platform
