// What can go wrong with the record of a batch's renames, for a front end
// to tell.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace kadotag {

// Why the record can't be written or read.
struct JournalProblem {
  enum class Kind {
    kNoFolder,     // the system names no folder to keep it in
    kCannotWrite,  // error says why; path is the record's, or its folder's
    kCannotRead,   // error says why
    kForeign,      // path holds something else than such a record
    kDamaged,      // lines of it, damaged_lines, were passed over
  };
  Kind kind = Kind::kCannotWrite;
  std::string path;
  std::error_code error;
  std::size_t damaged_lines = 0;
};

}  // namespace kadotag
