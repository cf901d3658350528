// Makes a tree of small valid AVI files mixed with other files, for the
// benchmarks.
// Usage: make_tree ROOT TEMPLATE.avi AVI_FILES FOLDERS OTHER_FILES [deep]
// The folders are spread two levels deep, or with "deep" three to six levels
// deep; names mix letter case so ordering has work to do. TEMPLATE may be
// /dev/null for empty files (a tree for memory figures only).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

void MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr ||
      std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr,
                 "usage: %s ROOT TEMPLATE.avi AVI_FILES FOLDERS OTHER_FILES "
                 "[deep]\n",
                 argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  const std::string avi{std::istreambuf_iterator<char>(in),
                        std::istreambuf_iterator<char>()};
  const long avi_files = std::atol(argv[3]);
  const long folders = std::atol(argv[4]);
  const long other_files = std::atol(argv[5]);
  const bool deep = argc == 7 && std::string(argv[6]) == "deep";
  if (!in || folders <= 0) return 2;

  MakeFolder(root);
  const long top =
      std::max(1L, static_cast<long>(std::sqrt(static_cast<double>(folders))));
  std::vector<std::string> paths;
  for (long i = 0; i < folders; ++i) {
    std::string upper = root + "/Set" + std::to_string(i % top);
    MakeFolder(upper);
    // Two to five more levels below the set, shared by neighbouring folders.
    for (long level = 1, span = top; deep && level < 2 + i % 4; ++level) {
      span *= 4;
      upper += "/part" + std::to_string((i / span) % 4);
      MakeFolder(upper);
    }
    paths.push_back(upper + "/" + (i % 2 ? "disc" : "Disc") +
                    std::to_string(i));
    MakeFolder(paths.back());
  }
  std::mt19937 random(42);
  const char* const avi_names[] = {"clip", "Clip", "MOVIE", "take"};
  const char* const avi_extensions[] = {".avi", ".AVI", ".Avi"};
  for (long i = 0; i < avi_files; ++i) {
    const std::string& folder = paths[random() % paths.size()];
    WriteFile(folder + "/" + avi_names[random() % 4] + std::to_string(i) +
                  avi_extensions[random() % 3],
              avi);
  }
  const char* const other_names[] = {".txt", ".jpg", ".avi.bak",
                                     ".mkv", ".nfo", ""};
  const std::string other(300, 'x');
  for (long i = 0; i < other_files; ++i) {
    const std::string& folder = paths[random() % paths.size()];
    WriteFile(folder + "/other" + std::to_string(i) + other_names[random() % 6],
              other);
  }
  return 0;
}
