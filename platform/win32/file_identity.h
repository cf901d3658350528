// Which file or folder a path names: the volume and the file's index on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kadotag::platform {

struct FileIdentity {
  uint32_t volume = 0;  // serial number
  uint64_t index = 0;
  bool folder = false;

  bool SameAs(const FileIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
};

// Opened with no access rights, so that no share mode of another program
// stands in the way, and closed again; nothing for a path holding a
// character the code page can't hold.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace kadotag::platform
