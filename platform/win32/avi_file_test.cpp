// The AVI facts through AVIFile on the fixtures of tests/data.
#include <gtest/gtest.h>

#include <optional>

#include "platform/files.h"
#include "platform/video.h"
#include "platform/win32/handles.h"
#include "platform/win32/test_folder.h"

namespace kadotag::platform {
namespace {

// The fixtures' folder as a Windows path: wine maps the Unix root to Z:.
std::string DataPath(const std::string& name) {
  std::string path = KADOTAG_TEST_DATA;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path + "\\" + name;
}

TEST(Win32Avi, ReadsTheFactsOfTheFixtures) {
  const VideoLibrary library;
  const VideoReader avi;
  struct Case {
    const char* file;
    bool ok;
    int32_t width, height;
    std::string fourcc;
  } cases[] = {
      {"xvid_64x48.avi", true, 64, 48, "XVID"},
      {"mjpeg_48x32.avi", true, 48, 32, "MJPG"},
      {"rgb_32x24.avi", true, 32, 24, ""},
      // A palette behind the header: the format is longer than 40 bytes.
      {"pal8_32x24.avi", true, 32, 24, ""},
      {"audio_first_16x16.avi", true, 16, 16, "DX50"},
      {"audio_only.avi", false, 0, 0, ""},
      {"not_video.avi", false, 0, 0, ""},
      {"missing.avi", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const auto file = PinnedFile::Pin(DataPath(c.file));
    const ErrorOr<VideoFacts> facts =
        file ? avi.Facts(*file) : ErrorOr<VideoFacts>(file.error());
    ASSERT_EQ(static_cast<bool>(facts), c.ok) << c.file;
    if (!c.ok) continue;
    EXPECT_EQ(facts->width, c.width) << c.file;
    EXPECT_EQ(facts->height, c.height) << c.file;
    EXPECT_EQ(facts->codec, c.fourcc) << c.file;
  }
}

// Another AVI put in the probed file's place is not probed in its stead.
TEST(Win32Avi, OpensOnlyThePinnedFile) {
  const VideoLibrary library;
  const VideoReader avi;
  const TestFolder folder;
  const std::string path = folder / "clip.avi";
  ASSERT_TRUE(
      ::CopyFileA(DataPath("xvid_64x48.avi").c_str(), path.c_str(), TRUE));
  const auto pinned = PinnedFile::Pin(path);
  ASSERT_TRUE(pinned);
  EXPECT_TRUE(avi.Facts(*pinned));

  ASSERT_TRUE(::CopyFileA(DataPath("rgb_32x24.avi").c_str(),
                          (folder / "other.avi").c_str(), TRUE));
  ASSERT_TRUE(::MoveFileExA((folder / "other.avi").c_str(), path.c_str(),
                            MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(avi.Facts(*pinned));
}

}  // namespace
}  // namespace kadotag::platform
