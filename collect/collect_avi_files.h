#pragma once

#include <string>

#include "app/work_list.h"
#include "platform/path_syntax.h"

namespace kadotag {

// Adds every file with the extension ".avi" (any letter case) in folder and
// all folders below it. Folders that can't be listed add nothing.
void CollectAviFiles(const PathSyntax& syntax, std::string folder,
                     WorkList& work_list);

}  // namespace kadotag
