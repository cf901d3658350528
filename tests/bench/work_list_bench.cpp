// WorkList: 100,000 additions in random order and the first read, timed. Prints
// wall and CPU seconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "collect/work_list.h"

int main() {
  std::vector<std::string> paths;
  for (int i = 0; i < 100000; ++i) {
    paths.push_back("/media/videos/Set" + std::to_string(i % 45) + "/disc" +
                    std::to_string(i % 2000) + "/" + (i % 3 ? "clip" : "Clip") +
                    std::to_string(i) + (i % 2 ? ".avi" : ".AVI"));
  }
  std::shuffle(paths.begin(), paths.end(), std::mt19937(7));
  const std::clock_t cpu_start = std::clock();
  const auto start = std::chrono::steady_clock::now();
  kadotag::WorkList list;
  for (std::string& path : paths) list.Add(std::move(path));
  // The list settles its order when it is first read: part of the cost.
  const std::size_t count = list.Count();
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  if (count != 100000) return 1;
  const double cpu =
      static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  std::printf("wall %.4f s, cpu %.4f s\n", took.count(), cpu);
  return 0;
}
