// The Windows side of a pinned file, shared by the probe's open and the
// rename.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/win32/file_identity.h"

namespace kadotag::platform {

struct PinnedFile::Impl {
  std::string path;
  FileIdentity identity;  // of the file when it was probed
};

// Whether the path still names the pinned file, and it is no folder.
bool StillPinned(const PinnedFile::Impl& file);

}  // namespace kadotag::platform
