// The terminal program needs nothing set up before its first box.
#include "platform/platform.h"

namespace kadotag::platform {

Application::Application() = default;
Application::~Application() = default;

}  // namespace kadotag::platform
