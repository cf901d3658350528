// Failures that have no reason of the system's own, carried as error codes
// beside the system's. The codes hold no words: each front end says them in
// its own.
#pragma once

#include <system_error>
#include <type_traits>

namespace kadotag {

enum class KadotagError {
  kNotAVideo = 1,  // bytes of no kind of video that can be read here
  kNoFrameSize,    // a video whose width or height is 0
  kFileChanged,    // the path no longer names the very file pinned
  kNotAJournal,    // what lies in the journal's place is no journal of ours
};

const std::error_category& KadotagCategory();

// Found by argument-dependent lookup, so a KadotagError converts to an
// std::error_code and compares with one.
std::error_code make_error_code(KadotagError error);

}  // namespace kadotag

namespace std {
template <>
struct is_error_code_enum<kadotag::KadotagError> : true_type {};
}  // namespace std
