// A file of a listed batch as it is shown before anything moves, and what
// became of its rename.
#pragma once

#include <system_error>

#include "rename/file_questions.h"

namespace kadotag {

// Why a file of a listed batch can't be renamed, known before anything
// moves.
enum class RowProblem {
  kNone,
  kCannotOpen,     // no video file, or one that can't be read
  kAlreadyTagged,  // its name already ends with the tag it would get
  kNameTooLong,    // the new name is longer than the folder takes
  kNameTaken,      // an entry of the folder already bears the new name
  kSameName,       // another file of the batch would get the same name
};

// One row of a listed batch: the proposal (its position the row's, its
// count 0 while files are still probed), or the problem that bars it.
struct ListedFile {
  Proposal proposal;
  RowProblem problem = RowProblem::kNone;
  // For kCannotOpen: the system's reason, where it gave one; none for a
  // file of no kind that is read.
  std::error_code reason;
};

// What became of one rename the user asked for.
struct RenameOutcome {
  bool renamed = false;
  // Why not: the system's reason; empty where it has none (the file is no
  // longer the one listed).
  std::error_code reason;
};

}  // namespace kadotag
