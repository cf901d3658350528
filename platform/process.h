// The running process: its arguments, its own path, its current folder.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <string>
#include <vector>

#include "base/path_syntax.h"

namespace kadotag::platform {

// The arguments after the program's own name, in command-line order.
std::vector<std::string> Arguments();

// Full path of the running executable, never cut short.
std::string ModulePath();

// The path made absolute against the current folder where it is relative,
// cleaned where the system's own rules allow; empty when the current folder
// is needed and can't be found (the path then names nothing).
std::string AbsolutePath(const std::string& path);

// Delimiter, drive rule, lead bytes and forbidden name bytes of this system.
PathSyntax SystemPathSyntax();

}  // namespace kadotag::platform
