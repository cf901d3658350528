// The terminal program's set-up before its first box.
#include <csignal>

#include "platform/platform.h"

namespace kadotag::platform {

// A reader of the output that goes away must fail the boxes, not kill the
// program in the middle of a rename.
Application::Application() { std::signal(SIGPIPE, SIG_IGN); }
Application::~Application() = default;

}  // namespace kadotag::platform
