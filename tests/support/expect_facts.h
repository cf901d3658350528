// The readers' tests of files that hold their facts: the same facts whether
// the file answers each read whole or a few bytes a call.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "media/video_facts.h"
#include "tests/support/sparse_file.h"

namespace kadotag::media {

using FactsReader = std::optional<VideoFacts> (*)(const ReadAt&);

struct ExpectedFacts {
  const char* what;
  std::string file;
  std::string codec;
  uint32_t width, height;
};

inline void ExpectFactsWholeAndChunked(FactsReader read_facts,
                                       const ExpectedFacts& c,
                                       std::size_t step) {
  for (const std::size_t each : {SIZE_MAX, step}) {
    SCOPED_TRACE(std::string(c.what) +
                 (each == SIZE_MAX ? "" : ", a few bytes a read"));
    SparseFile file(c.file);
    const auto facts = read_facts(file.Reader(each));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->codec, c.codec);
    EXPECT_EQ(facts->width, c.width);
    EXPECT_EQ(facts->height, c.height);
  }
}

}  // namespace kadotag::media
