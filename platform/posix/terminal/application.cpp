// The terminal program's set-up before its first box.
#include <csignal>

#include "platform/platform.h"
#include "platform/posix/front_end.h"

namespace kadotag::platform {

// A reader of the output that goes away must fail the boxes, not kill the
// program in the middle of a rename.
Application::Application() { std::signal(SIGPIPE, SIG_IGN); }
Application::~Application() = default;

std::string HelpWithoutArguments() {
  return Translate("With no argument, shows the version and how to use it.\n");
}

std::string HelpExitStatusTwo() {
  return Translate("  2  usage error, missing or unreadable codec table\n");
}

}  // namespace kadotag::platform
