#pragma once

#include <string>

#include "app/work_list.h"
#include "platform/path_syntax.h"
#include "platform/platform.h"

namespace kadotag {

// Adds every file with the extension ".avi" (any letter case) in folder and
// all folders below it. Folders that can't be listed add nothing. Each folder
// searched is counted in progress, where one is given; the walk ends early
// when the user asks it to stop there.
void CollectAviFiles(const PathSyntax& syntax, std::string folder,
                     WorkList& work_list,
                     platform::SearchProgress* progress = nullptr);

}  // namespace kadotag
