// The running process: its arguments, its own path, its current folder.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <string>
#include <vector>

#include "base/path_syntax.h"

namespace kadotag::platform {

// The arguments after the program's own name, in command-line order: main's
// argc and argv, where the system has no truer source of its own.
std::vector<std::string> Arguments(int argc, char** argv);

// Full path of the running executable, never cut short; empty when it can't
// be found.
std::string ModulePath();

// The path made absolute against the current folder where it is relative,
// cleaned where the system's own rules allow, never so that it names another
// file; empty when the current folder is needed and can't be found (the path
// then names nothing).
std::string AbsolutePath(const std::string& path);

// Delimiter, drive rule, lead bytes and forbidden name bytes of this system.
PathSyntax SystemPathSyntax();

}  // namespace kadotag::platform
