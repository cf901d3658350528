// The reason of the last failed system call.
#pragma once

#include <cerrno>
#include <system_error>

namespace kadotag::platform {

inline std::error_code LastError() {
  return std::error_code(errno, std::generic_category());
}

}  // namespace kadotag::platform
