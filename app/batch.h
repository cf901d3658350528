#pragma once

#include <string>
#include <vector>

namespace kadotag {

// The program's entry function: the whole run, from the command line (the
// arguments after the program's name) to the last answer. Returns the
// process's exit status.
int RunBatch(std::vector<std::string> arguments);

}  // namespace kadotag
