// What the Linux front ends say about a failure, in the user's language.
#pragma once

#include <string>
#include <system_error>

namespace kadotag::frontend {

// Why a named path names nothing: the system's reason where it has one of
// its own (a folder on the way that can't be searched, say), else "No such
// file or directory".
std::string MissingPathReason(std::error_code reason);

// Why a file can't be opened: the system's reason, or where it has none,
// that it may be no video file.
std::string OpenFailureReason(std::error_code reason);

// Why a rename failed: the system's reason, or where it has none, that the
// file has changed since it was shown.
std::string RenameFailureReason(std::error_code reason);

}  // namespace kadotag::frontend
