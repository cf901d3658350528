// Why a named path names nothing, as both Linux front ends report it.
#pragma once

#include <string>

namespace kadotag::platform {

// The system's reason where it has one of its own (a folder on the way that
// can't be searched, say), else "No such file or directory" in the user's
// language: also for a path that exists but names nothing to the program (a
// relative one without a current folder).
std::string MissingPathReason(const std::string& path);

}  // namespace kadotag::platform
