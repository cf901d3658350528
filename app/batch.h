#pragma once

namespace kadotag {

// The program's entry function: the whole run, from the command line to the
// last answer. Returns the process's exit status.
int RunBatch();

}  // namespace kadotag
