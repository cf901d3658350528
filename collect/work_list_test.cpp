// The work list's order, duplicates and storage, over the Linux path order.
#include "collect/work_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/text.h"

namespace kadotag {
namespace {

std::vector<std::string> Contents(const WorkList& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// Letter case orders but does not join paths here: they name two files.
TEST(WorkList, KeepsPathOrderAndAddsAnEqualPathOnce) {
  WorkList list;
  for (const char* path : {"/v/b.avi", "/v/A.avi", "/v/a.avi", "/v/B.avi",
                           "/v/b.avi", "/v/c.avi", "/v/A.avi"}) {
    list.Add(path);
  }
  EXPECT_EQ(Contents(list),
            (std::vector<std::string>{"/v/A.avi", "/v/a.avi", "/v/B.avi",
                                      "/v/b.avi", "/v/c.avi"}));
  EXPECT_EQ(list.Count(), 5u);

  // Added after the list was read: still in order, still once.
  list.Add("/v/AB.avi");
  list.Add("/v/c.avi");
  EXPECT_EQ(Contents(list),
            (std::vector<std::string>{"/v/A.avi", "/v/a.avi", "/v/AB.avi",
                                      "/v/B.avi", "/v/b.avi", "/v/c.avi"}));
}

TEST(WorkList, HoldsManyPathsOfAnyLengthWhole) {
  std::vector<std::string> paths;
  // Long enough to fill several storage blocks; one path larger than a
  // block; bytes of every value.
  for (int i = 0; i < 30000; ++i) {
    paths.push_back("/media/set" + std::to_string(i % 97) + "/clip" +
                    std::to_string(i) + std::string(i % 50, 'x') + ".avi");
  }
  paths.push_back("/" + std::string(3 << 20, 'L') + ".avi");
  std::string all_bytes = "/";
  for (int c = 1; c < 256; ++c) {
    if (c != '/') all_bytes += static_cast<char>(c);
  }
  paths.push_back(all_bytes);
  paths.push_back("");

  std::vector<std::string> shuffled = paths;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  WorkList list;
  for (const std::string& path : shuffled) list.Add(path);
  for (const std::string& path : shuffled) list.Add(path);

  std::sort(paths.begin(), paths.end(),
            [](const std::string& a, const std::string& b) {
              return platform::ComparePaths(a, b) < 0;
            });
  EXPECT_EQ(Contents(list), paths);
}

// Few letters, so paths share prefixes of every length, end inside and at
// the edges of the eight bytes compared at once, and come as case twins.
TEST(WorkList, OrdersPathsThatDifferAnywhereAsTheirComparisonDoes) {
  std::mt19937 random(11);
  const std::string letters = "aAbB/.\xC3";
  std::vector<std::string> paths;
  for (int i = 0; i < 20000; ++i) {
    std::string path = "/v/";
    const int length = static_cast<int>(random() % 24);
    for (int k = 0; k < length; ++k) path += letters[random() % letters.size()];
    paths.push_back(path);
  }
  WorkList list;
  for (const std::string& path : paths) list.Add(path);

  std::sort(paths.begin(), paths.end(),
            [](const std::string& a, const std::string& b) {
              return platform::ComparePaths(a, b) < 0;
            });
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  EXPECT_EQ(Contents(list), paths);
}

}  // namespace
}  // namespace kadotag
