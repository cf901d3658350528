/*
 * Turns the way a run ended into a process exit status, or into 0 throughout where the system's
 * programs don't tell theirs so.
 */
#include "app/outcome.h"

#include "platform/conventions.h"

namespace kadotag {

int ExitStatus(Outcome outcome) {
  if (!platform::ExitStatusTellsOutcome()) return 0;
  switch (outcome) {
    case Outcome::kNoFailure:
      return 0;
    case Outcome::kFileFailed:
      return 1;
    case Outcome::kUsageError:
    case Outcome::kNoCodecTable:
    case Outcome::kNoDisplay:
      return 2;
  }
  return 2;
}

}  // namespace kadotag
