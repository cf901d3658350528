#include "base/hash_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kadotag {
namespace {

// Keys kept by number, found again through the index under hashes that
// collide on purpose, across the table's growth.
TEST(HashIndex, FindsTheFirstOfEachKeyWhateverTheHashesShare) {
  std::vector<std::string> keys;
  HashIndex index;
  auto find_or_add = [&](std::size_t hash, const std::string& key) {
    keys.push_back(key);
    return index.FindOrAdd(hash, static_cast<uint32_t>(keys.size() - 1),
                           [&](uint32_t kept) { return keys[kept] == key; });
  };
  // Three keys under one hash, and many more under hashes of their own that
  // fill the slots after it and make the table grow.
  EXPECT_FALSE(find_or_add(7, "a"));
  EXPECT_FALSE(find_or_add(7, "b"));
  for (std::size_t i = 0; i < 100; ++i) {
    EXPECT_FALSE(find_or_add(8 + i, "n" + std::to_string(i)));
  }
  EXPECT_FALSE(find_or_add(7, "c"));
  EXPECT_EQ(find_or_add(7, "a"), 0u);
  EXPECT_EQ(find_or_add(7, "b"), 1u);
  EXPECT_EQ(find_or_add(7, "c"), 102u);
  EXPECT_EQ(find_or_add(8 + 50, "n50"), 52u);
  EXPECT_FALSE(find_or_add(8 + 50, "other"));
}

}  // namespace
}  // namespace kadotag
