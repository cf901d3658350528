/*
 * Feeds streams of start codes and headers to ElementaryStream and compares the codec key and
 * frame size it finds, put as text. Each table row runs both whole and byte by byte, so that no
 * result may depend on where the pieces are cut. A separate test pins how long an MPEG-2 header
 * must be held back.
 */
#include "media/elementary_stream.h"

#include <gtest/gtest.h>

#include "tests/support/stream_bytes.h"

namespace kadotag::media {
namespace {

std::string FactsText(const std::optional<VideoFacts>& facts) {
  if (!facts) return "nothing";
  return facts->codec + " " + std::to_string(facts->width) + "x" +
         std::to_string(facts->height);
}

// The stream's facts given whole, and given a byte at a time, asking after
// each; both must agree.
std::string FactsOf(VideoCoding coding, const std::string& bytes) {
  ElementaryStream whole(coding);
  whole.Append(bytes);
  const std::string at_once = FactsText(whole.Facts());
  ElementaryStream bytewise(coding);
  std::optional<VideoFacts> facts;
  // Stops at the first answer, so one given too early from a partial header shows up as a
  // mismatch.
  for (std::size_t i = 0; i < bytes.size() && !facts; ++i) {
    bytewise.Append(bytes.substr(i, 1));
    facts = bytewise.Facts();
  }
  EXPECT_EQ(FactsText(facts), at_once) << "a byte at a time";
  return at_once;
}

TEST(ElementaryStream, FindsTheFirstHeaderOfItsCoding) {
  // The slice ends in a start code and a lone 0x67, which counts as an SPS (0x67 & 0x9F is 0x07)
  // but has no content; the search must go on past it.
  const std::string slice("\0\0\1\x01\x12\x34\x00\x00\x00\x00\x01\x67", 12);
  // 16 01 20 packs two 12-bit sizes, 0x160 = 352 and 0x120 = 288. The next unit is B8, not the
  // extension's B5, hence MPEG-1. Facts also wants four bytes from B8 on before it answers.
  const std::string mpeg1 =
      std::string("\0\0\1\xB3\x16\x01\x20\x13\xFF\xFF\xE0\x18", 12) +
      std::string("\0\0\1\xB8\x00\x08\x00\x00", 8);
  // The row of 70000 filler bytes passes the 65536 that Facts accepts as a header, so that unit is
  // dropped and the one behind it answers.
  const struct {
    const char* what;
    VideoCoding coding;
    std::string bytes;
    std::string facts;
  } cases[] = {
      {"H.264 after a delimiter", VideoCoding::kH264, H264Start(),
       "H264 64x48"},
      {"H.264 told from its first start code", VideoCoding::kMpegVideoOrH264,
       H264Start(), "H264 64x48"},
      {"MPEG-2 by its extension", VideoCoding::kMpegVideo, Mpeg2Start(),
       "mpg2 720x576"},
      {"MPEG-2 told from its first start code", VideoCoding::kMpegVideoOrH264,
       Mpeg2Start(), "mpg2 720x576"},
      {"MPEG-1: no extension", VideoCoding::kMpegVideo, mpeg1, "mpg1 352x288"},
      {"an MPEG header with nothing after it", VideoCoding::kMpegVideo,
       mpeg1.substr(0, 12), "nothing"},
      {"slice data before the header", VideoCoding::kH264, slice + H264Start(),
       "H264 64x48"},
      {"a broken SPS passed over", VideoCoding::kH264,
       std::string("\0\0\1\x67\x42\x00", 6) + H264Start(), "H264 64x48"},
      {"H.264 is no H.265", VideoCoding::kHevc, H264Start(), "nothing"},
      {"MPEG video is no H.264", VideoCoding::kH264, Mpeg2Start(), "nothing"},
      {"no start code", VideoCoding::kH264, std::string(100, '\x67'),
       "nothing"},
      {"an MPEG header longer than any passed over", VideoCoding::kMpegVideo,
       std::string("\0\0\1\xB3", 4) + std::string(70000, '\x55') + Mpeg2Start(),
       "mpg2 720x576"},
      {"a start code cut", VideoCoding::kMpegVideo, std::string("\0\0\1", 3),
       "nothing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FactsOf(c.coding, c.bytes), c.facts) << c.what;
  }
}

TEST(ElementaryStream, WaitsForTheEndOfAnMpegHeader) {
  ElementaryStream stream(VideoCoding::kMpegVideo);
  stream.Append(Mpeg2Start().substr(0, 16));
  // MPEG-1 or MPEG-2 is not told until the extension's ID is in.
  EXPECT_FALSE(stream.Facts());
  // Succeeds only if the first call kept the unfinished header in the buffer.
  stream.Append(Mpeg2Start().substr(16));
  EXPECT_EQ(FactsText(stream.Facts()), "mpg2 720x576");
}

}  // namespace
}  // namespace kadotag::media
