/*
 * Assembles Ogg pages in memory and checks what ReadOggFacts makes of them, as text such as "theo
 * 40x30" or "nothing". Page wraps one packet from Theora, Vp8 or the audio and skeleton constants,
 * and pages are joined in file order. The later tests cut fixture files at every length and fill a
 * file with more first pages than the reader visits.
 */
#include "media/ogg.h"

#include <gtest/gtest.h>

#include "tests/support/bytes.h"
#include "tests/support/sparse_file.h"
#include "tests/support/stream_bytes.h"

namespace kadotag::media {
namespace {

using namespace std::string_literals;

constexpr char kFirst = 0x02;

// A page holding one packet, its CRC left zero (the reader does not check
// it).
std::string Page(char flags, char serial, const std::string& packet) {
  // A full 255 for each whole 255 bytes, then the remainder, even when it is 0, since only a value
  // below 255 ends a packet. A packet of 342 becomes 255 and 87. The count must fit in one byte,
  // so packets stay below 65025 bytes.
  std::string lacing(packet.size() / 255, '\xFF');
  lacing += static_cast<char>(packet.size() % 255);
  // The s suffix keeps the zero version byte, which a plain literal would lose. With the segment
  // count, the header comes to 27 bytes.
  return "OggS\0"s + flags + std::string(8, '\0') + serial +
         std::string(3, '\0') + std::string(8, '\0') +
         static_cast<char>(lacing.size()) + lacing + packet;
}

// The frame is given in macroblocks and the picture in pixels, so a test can make the two
// disagree. The fields end at byte 22 and the filler brings the packet to 42.
std::string Theora(uint32_t mbs_w, uint32_t mbs_h, uint32_t width,
                   uint32_t height, uint32_t x = 0, uint32_t y = 0) {
  return "\x80theora\3\2\1"s + Be(mbs_w, 2) + Be(mbs_h, 2) + Be(width, 3) +
         Be(height, 3) + Be(x, 1) + Be(y, 1) + std::string(20, '\1');
}

std::string Vp8(uint32_t width, uint32_t height) {
  return "OVP80\1\1\0"s + Be(width, 2) + Be(height, 2) + std::string(14, '\1');
}

// VideoOf needs only to refuse these three packets, so after their opening bytes they are plain
// filler.
const std::string kSkeleton = "fishead\0\3\0\0\0"s + std::string(52, '\0');
const std::string kVorbis = "\x01vorbis"s + std::string(23, '\1');
const std::string kOpus = "OpusHead\1\2"s + std::string(9, '\0');

std::string FactsText(const std::optional<VideoFacts>& facts) {
  if (!facts) return "nothing";
  return facts->codec + " " + std::to_string(facts->width) + "x" +
         std::to_string(facts->height);
}

std::string OggFacts(const std::string& bytes, std::size_t step = SIZE_MAX) {
  SparseFile file(bytes);
  return FactsText(ReadOggFacts(file.Reader(step)));
}

TEST(ReadOggFacts, ReadsTheFirstVideoStreamsIdentificationHeader) {
  // Three macroblocks make a frame 48 wide: a picture of 49 is too wide, and one of 40 at x = 9
  // would end at 49.
  const struct {
    const char* what;
    std::string bytes;
    std::string facts;
  } cases[] = {
      {"Theora after a skeleton and Vorbis",
       Page(kFirst, 1, kSkeleton) + Page(kFirst, 2, kVorbis) +
           Page(kFirst, 3, Theora(3, 2, 40, 30, 2, 1)),
       "theo 40x30"},
      {"the picture fills the frame",
       Page(kFirst, 1, Theora(80, 45, 1280, 720)), "theo 1280x720"},
      {"VP8", Page(kFirst, 1, Vp8(1920, 1080)), "VP80 1920x1080"},
      {"a first packet longer than a segment",
       Page(kFirst, 1, Theora(3, 2, 40, 30) + std::string(300, '\0')),
       "theo 40x30"},
      {"video that begins after the first data page",
       Page(kFirst, 1, kOpus) + Page(0, 1, "OpusTags"s) +
           Page(kFirst, 2, Theora(3, 2, 40, 30)),
       "nothing"},
      {"a picture wider than the frame", Page(kFirst, 1, Theora(3, 2, 49, 30)),
       "nothing"},
      {"a picture that runs off the frame",
       Page(kFirst, 1, Theora(3, 2, 40, 30, 9, 0)), "nothing"},
      {"no picture", Page(kFirst, 1, Theora(3, 2, 0, 30)), "nothing"},
      {"VP8 of no size", Page(kFirst, 1, Vp8(0, 1080)), "nothing"},
      {"Ogg of another version",
       [] {
         std::string page = Page(kFirst, 1, Vp8(64, 48));
         // Byte 4 is the page version, right after "OggS"; the rest of the page stays good, so
         // nothing else can cause the refusal.
         page[4] = 1;
         return page;
       }(),
       "nothing"},
      {"audio only", Page(kFirst, 1, kVorbis), "nothing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OggFacts(c.bytes), c.facts) << c.what;
    // Three bytes are fewer than "OggS", so even the capture pattern has to be joined from two
    // reads.
    EXPECT_EQ(OggFacts(c.bytes, 3), c.facts) << c.what << ", 3 bytes a read";
  }
}

// Cut anywhere, a file gives nothing until the identification header is in,
// and its facts from there on.
TEST(ReadOggFacts, GivesNothingOrTheFactsWhereverCut) {
  for (const auto& [name, facts] : {std::pair{"theora_40x30.ogv", "theo 40x30"},
                                    std::pair{"vp8_64x48.ogv", "VP80 64x48"}}) {
    const std::string bytes = ReadFixture(name);
    bool found = false;
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      const std::string got = OggFacts(bytes.substr(0, cut));
      if (found) {
        // An assertion stops at the first wrong cut, where an expectation would report every later
        // one too.
        ASSERT_EQ(got, facts) << name << " cut at " << cut;
      } else if (got != "nothing") {
        ASSERT_EQ(got, facts) << name << " cut at " << cut;
        // The least that can give facts is a 27-byte header, one segment size and the 12 bytes VP8
        // needs, 40 in all.
        EXPECT_GT(cut, 27u + 12) << name;
        found = true;
      }
    }
    EXPECT_TRUE(found) << name;
  }
}

// More first pages than a reader visits end the search.
TEST(ReadOggFacts, StopsAfterAsManyPagesAsItVisits) {
  std::string crowded;
  // One page short of the limit, so the video page takes the last visit; one more audio page puts
  // it out of reach. The repeated serial number does not matter, as the reader ignores it.
  for (int i = 0; i < kMaxVisits - 1; ++i) crowded += Page(kFirst, 1, kOpus);
  const std::string video = Page(kFirst, 2, Theora(3, 2, 40, 30));
  EXPECT_EQ(OggFacts(crowded + video), "theo 40x30");
  EXPECT_EQ(OggFacts(crowded + Page(kFirst, 1, kOpus) + video), "nothing");
}

}  // namespace
}  // namespace kadotag::media
