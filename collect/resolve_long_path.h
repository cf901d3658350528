#pragma once

#include <string>

#include "base/path_syntax.h"

namespace kadotag {

// The path with every component after its drive part in its on-disk (long)
// form and letter case. Components that can't be found stay as they are.
std::string ResolveLongPath(const PathSyntax& syntax, std::string path);

}  // namespace kadotag
