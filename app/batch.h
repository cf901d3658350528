#pragma once

namespace kadotag {

// The program's entry function: the whole run, from the command line to the
// last answer. Returns 0 on every path.
int RunBatch();

}  // namespace kadotag
