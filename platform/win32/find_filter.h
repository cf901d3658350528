// The find as the Windows program has it: the attribute bits the system
// reports and the masks of the entry filter put on top of its finds.
#pragma once

#include <cstdint>
#include <string>

#include "base/error_or.h"
#include "platform/files.h"

namespace kadotag::platform {

inline constexpr uint32_t kAttrReadOnly = 1;
inline constexpr uint32_t kAttrHidden = 2;
inline constexpr uint32_t kAttrSystem = 4;
inline constexpr uint32_t kAttrVolume = 8;
inline constexpr uint32_t kAttrDirectory = 16;
inline constexpr uint32_t kAttrArchive = 32;

// An entry carrying hidden, system, volume or directory where the mask
// lacks it is passed over. What a path names is found through kMaskAll, a
// folder listed through kMaskNoVolume.
inline constexpr uint32_t kMaskAll = 63;
inline constexpr uint32_t kMaskNoVolume = 55;

// Whether the find's filter lets an entry with these attributes through.
inline bool PassesMask(uint32_t attributes, uint32_t mask) {
  constexpr uint32_t filtered =
      kAttrHidden | kAttrSystem | kAttrVolume | kAttrDirectory;
  return (attributes & filtered & ~mask) == 0;
}

// Every bit as the system reports it, not only the mask's share.
struct FoundEntry {
  std::string name;  // the on-disk (long) name
  uint32_t attributes = 0;
};

// FindEntry, and FolderListing, through the filter of mask.
ErrorOr<FoundEntry> FindEntry(const std::string& path, uint32_t mask);
FolderListing ListFolder(const std::string& folder, uint32_t mask);

}  // namespace kadotag::platform
