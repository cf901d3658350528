#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/linux/unique_fd.h"
#include "platform/linux/video_read.h"

namespace kadotag::platform {
namespace {

// A width or height of 0 is refused with a reason of its own, whichever
// container says it; the size of a whole frame passes.
TEST(FactsOfOpenFile, RefusesAVideoWithoutAFrameSize) {
  std::ifstream in(KADOTAG_TEST_DATA "/media/h264_moov_first_64x48.mp4",
                   std::ios::binary);
  const std::string mp4{std::istreambuf_iterator<char>(in), {}};
  // Width and height follow the sample entry's type by 28 bytes.
  const std::size_t size = mp4.find("avc1", mp4.find("stsd")) + 28;
  ASSERT_LT(size, mp4.size());
  const struct {
    const char* what;
    std::string width_and_height;
    bool named;
  } cases[] = {
      {"64x48", std::string("\x00\x40\x00\x30", 4), true},
      {"0x64530", std::string("\x00\x00\xFC\x12", 4), false},
      {"64x0", std::string("\x00\x40\x00\x00", 4), false},
  };
  for (const auto& c : cases) {
    std::string bytes = mp4;
    bytes.replace(size, 4, c.width_and_height);
    std::string path =
        std::filesystem::temp_directory_path() / "kadotag-video-file-XXXXXX";
    const UniqueFd fd(::mkstemp(path.data()));
    ASSERT_TRUE(fd.valid());
    ::unlink(path.c_str());
    ASSERT_EQ(::write(fd.get(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    const auto facts = FactsOfOpenFile(fd.get(), bytes.size(), {});
    EXPECT_EQ(static_cast<bool>(facts), c.named) << c.what;
    if (!c.named) {
      EXPECT_EQ(facts.error(), KadotagError::kNoFrameSize) << c.what;
    }
  }
}

}  // namespace
}  // namespace kadotag::platform
