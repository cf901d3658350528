// How a run ended, and the exit status that tells it.
#pragma once

namespace kadotag {

enum class Outcome {
  kNoFailure,     // the batch ran to its end, or the user cancelled it
  kFileFailed,    // a file could not be opened or renamed, or a named path
                  // named nothing
  kUsageError,    // the command line was wrong
  kNoCodecTable,  // the codec table is missing or unreadable
  kNoDisplay,     // no box could be shown at all
};

// The exit status of the process for an outcome: 0, 1 or 2 where the
// system's programs tell their outcome so, else 0 on every path.
int ExitStatus(Outcome outcome);

}  // namespace kadotag
