// The least a program can hold for the batch's list, for the memory
// figures: walks a tree and keeps its AVI paths in a vector of strings,
// sorted in the work list's order. Prints how many.
// Usage: sorted_list ROOT
#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

void Walk(const std::string& folder, std::vector<std::string>& paths) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (entry->d_type == DT_DIR) {
      if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
        subfolders.push_back(folder + name + "/");
      }
      continue;
    }
    const std::size_t length = std::strlen(name);
    if (length >= 4 && ::strcasecmp(name + length - 4, ".avi") == 0) {
      paths.push_back(folder + name);
    }
  }
  ::closedir(dir);
  for (const std::string& subfolder : subfolders) Walk(subfolder, paths);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string root = argv[1];
  if (root.back() != '/') root += '/';
  std::vector<std::string> paths;
  Walk(root, paths);
  std::sort(paths.begin(), paths.end(),
            [](const std::string& a, const std::string& b) {
              return kadotag::platform::ComparePaths(a, b) < 0;
            });
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  std::printf("%zu\n", paths.size());
  return 0;
}
