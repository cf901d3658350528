// The lines of the shared texts that differ between the terminal program
// and the one with dialog boxes; each front end has its own.
#pragma once

#include <string>

namespace kadotag::platform {

// What the help says a run without arguments shows, one line.
std::string HelpWithoutArguments();

// The help's line on exit status 2.
std::string HelpExitStatusTwo();

}  // namespace kadotag::platform
