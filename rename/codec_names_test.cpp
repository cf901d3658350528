// The shipped codec table against what the readers find in the fixtures.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "media/container.h"
#include "rename/codec_table.h"
#include "tests/support/sparse_file.h"

namespace kadotag {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ShippedCodecTable, NamesEveryCodecTheReadersFind) {
  const CodecTable table =
      ParseCodecTable(ReadWhole(KADOTAG_TEST_DATA "/../../codec.txt"));
  int checked = 0;
  for (const std::string folder :
       {KADOTAG_TEST_DATA "/media/", KADOTAG_TEST_DATA "/media/debian/"}) {
    // The fixtures are the first column of the table their script wrote.
    std::ifstream listed(folder + "ffprobe.tsv");
    std::string line;
    ASSERT_TRUE(std::getline(listed, line)) << folder;
    while (std::getline(listed, line)) {
      const std::string name = line.substr(0, line.find('\t'));
      media::SparseFile file(ReadWhole(folder + name));
      const auto facts = media::ReadVideoFacts(file.Reader());
      ASSERT_TRUE(facts) << name;
      EXPECT_NE(LookUpCodecName(table, facts->codec), "unknown")
          << name << " " << facts->codec;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace kadotag
