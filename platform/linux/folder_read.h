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
  std::string names;                 // each name ends in a NUL byte
  std::vector<uint32_t> attributes;  // one per name

  std::size_t bytes() const {
    return names.size() + attributes.size() * sizeof(uint32_t);
  }
};

// folder ends in "/". Entries as readdir gives them, in its order, each
// with the attributes of what it leads to.
std::unique_ptr<FolderRead> ReadFolder(const std::string& folder);

// The listing of folder from the walk's prefetch: one read ahead, or one
// being read (waited for), or read here and now, its subfolders handed on.
std::unique_ptr<FolderRead> TakeFolderRead(FolderPrefetch::Impl& prefetch,
                                           const std::string& folder);

}  // namespace kadotag::platform
