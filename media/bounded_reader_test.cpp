#include "media/bounded_reader.h"

#include <gtest/gtest.h>

#include "tests/support/sparse_file.h"

namespace kadotag::media {
namespace {

std::string Counting(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

TEST(BoundedReader, ServesFromItsWindowAndReadsAnewOutsideIt) {
  const std::string bytes = Counting(100000);
  SparseFile file(bytes);
  const ReadAt read = file.Reader();
  BoundedReader reader(read);

  EXPECT_EQ(reader.Get(10, 20, 1000), bytes.substr(10, 20));
  EXPECT_EQ(reader.Get(500, 510, 0), bytes.substr(500, 510));  // held
  EXPECT_EQ(reader.reads(), 1);
  EXPECT_EQ(reader.Get(1005, 10, 0), bytes.substr(1005, 10));  // past it
  EXPECT_EQ(reader.reads(), 2);
  EXPECT_EQ(reader.bytes(), 1010u);

  // At the end of the file a read answers what there is, and later asks
  // within what it got need no read.
  EXPECT_EQ(reader.Get(99990, 100, 100), bytes.substr(99990));
  EXPECT_EQ(reader.Get(99995, 100, 100), bytes.substr(99995));
  EXPECT_EQ(reader.Get(100000, 8, 0), "");
  EXPECT_EQ(reader.reads(), 3);
}

TEST(BoundedReader, ShortReadsGiveTheSameBytes) {
  const std::string bytes = Counting(5000);
  SparseFile file(bytes);
  const ReadAt read = file.Reader(3);
  BoundedReader reader(read);
  EXPECT_EQ(reader.Get(7, 4000, 0), bytes.substr(7, 4000));
  EXPECT_EQ(reader.Get(4990, 64, 0), bytes.substr(4990));
  EXPECT_EQ(reader.reads(), 2);
}

// First bytes read before serve as the first window: nothing within them is
// read again, and where they are the whole file nothing is read at all.
TEST(BoundedReader, FirstBytesGivenServeAsTheFirstWindow) {
  const std::string bytes = Counting(5000);
  SparseFile file(bytes);
  const ReadAt read = file.Reader();
  {
    BoundedReader reader(read, std::string_view(bytes).substr(0, 1000), false);
    EXPECT_EQ(reader.Get(0, 12, 4000), bytes.substr(0, 12));
    EXPECT_EQ(reader.Get(900, 100, 0), bytes.substr(900, 100));
    EXPECT_TRUE(file.reads.empty());
    EXPECT_EQ(reader.Get(990, 20, 0), bytes.substr(990, 20));  // past them
    EXPECT_EQ(file.reads.size(), 1u);
    EXPECT_EQ(reader.reads(), 2);
  }
  file.reads.clear();
  BoundedReader whole(read, bytes, true);
  EXPECT_EQ(whole.Get(4990, 64, 0), bytes.substr(4990));
  EXPECT_EQ(whole.Get(5000, 8, 0), "");
  EXPECT_TRUE(file.reads.empty());
}

TEST(BoundedReader, RefusesPastItsBounds) {
  SparseFile file(uint64_t{1} << 40, {});
  const ReadAt read = file.Reader();
  {
    BoundedReader reader(read);
    for (int i = 0; i < kMaxVisits; ++i) ASSERT_TRUE(reader.Visit()) << i;
    EXPECT_FALSE(reader.Visit());
  }
  {
    BoundedReader reader(read);
    ASSERT_TRUE(reader.Get(0, kMaxReadBytes - 10, 0));
    EXPECT_FALSE(reader.Get(kMaxReadBytes, 11, 0));
    EXPECT_TRUE(reader.Get(kMaxReadBytes, 10, 0));
    EXPECT_FALSE(reader.Get(0, 1, 0));
    EXPECT_FALSE(BoundedReader(read).Get(0, kMaxReadBytes + 1, 0));
  }
  file.reads.clear();
  // An offset near the top of the range cannot wrap around.
  EXPECT_FALSE(BoundedReader(read).Get(UINT64_MAX - 4, 8, 0));
  EXPECT_TRUE(file.reads.empty());
}

}  // namespace
}  // namespace kadotag::media
