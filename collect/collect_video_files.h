#pragma once

#include <set>
#include <string>
#include <utility>

#include "base/path_syntax.h"
#include "collect/search_progress.h"
#include "collect/work_list.h"
#include "platform/files.h"

namespace kadotag {

// What the arguments of one batch have brought so far, so that a folder or
// file reached again by another way (a link, another spelling) is offered
// once.
struct Collected {
  std::set<platform::FolderId> folders;  // walked
  std::set<std::pair<platform::FolderId, std::string>> named_files;
};

// Adds every file with an extension the backend collects (any letter case:
// ".avi", and where the system reads them, those of other video files) in
// folder and all folders below it. Folders that can't be listed add nothing.
// Each folder searched is counted in progress, where one is given; the walk
// ends early when the user asks it to stop there.
void CollectVideoFiles(const PathSyntax& syntax, std::string folder,
                       WorkList& work_list, Collected& collected,
                       SearchProgress* progress = nullptr);

// Adds a file named directly, whatever its extension, unless it was added
// already through another path.
void AddNamedFile(const PathSyntax& syntax, std::string path,
                  WorkList& work_list, Collected& collected);

}  // namespace kadotag
