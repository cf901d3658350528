/*
 * Builds program streams from packs and packets in memory and checks the facts ReadMpegPsFacts
 * finds in them, as one line of text. The builders give the MPEG-1 and MPEG-2 forms of both
 * headers, around payloads that start an H.264 or MPEG-2 stream. One table covers which packets
 * are followed and what ends the search, fixture files are cut at many lengths, and long or
 * crowded streams test the limits on bytes and visits.
 */
#include "media/mpeg_ps.h"

#include <gtest/gtest.h>

#include "tests/support/bytes.h"
#include "tests/support/sparse_file.h"
#include "tests/support/stream_bytes.h"

namespace kadotag::media {
namespace {

using namespace std::string_literals;

// The low three bits of the fourteenth byte hold the stuffing count, so stuffing must be 0 to 7.
// With 3 that byte is 0xFB and the reader steps over 14 + 3 bytes.
std::string Mpeg2Pack(int stuffing = 0) {
  return "\0\0\1\xBA\x44\0\4\0\4\1\1\x89\xC3"s +
         static_cast<char>(0xF8 | stuffing) + std::string(stuffing, '\xFF');
}
// The high four bits of 0x21 mark the MPEG-1 form, which the reader takes as exactly 12 bytes.
const std::string kMpeg1Pack = "\0\0\1\xBA\x21\0\1\0\1\x80\0\1"s;
const std::string kSystemHeader = "\0\0\1\xBB\0\6\x80\0\1\x04\xE1\xFF"s;
const std::string kEnd = "\0\0\1\xB9"s;

// A packet with the header of MPEG-2 and a presentation time.
std::string Packet(unsigned id, const std::string& payload) {
  // The third byte counts the 5 header bytes after it, so VideoPayload starts the payload at 6 + 3
  // + 5 = 14.
  const std::string body = "\x81\x80\x05\x21\0\1\0\1"s + payload;
  return "\0\0\1"s + static_cast<char>(id) + Be(body.size(), 2) + body;
}

// A packet with the header of MPEG-1: stuffing, a buffer size and both times.
std::string Mpeg1Packet(unsigned id, const std::string& payload) {
  // Two stuffing bytes, two of buffer size and ten of times put the payload at offset 20.
  const std::string body =
      "\xFF\xFF\x60\x2E\x31\0\1\0\1\x11\0\1\0\1"s + payload;
  return "\0\0\1"s + static_cast<char>(id) + Be(body.size(), 2) + body;
}

// An absent result gets a text of its own, so one string comparison covers both outcomes.
std::string FactsText(const std::optional<VideoFacts>& facts) {
  if (!facts) return "nothing";
  return facts->codec + " " + std::to_string(facts->width) + "x" +
         std::to_string(facts->height);
}

std::string PsFacts(const std::string& bytes, std::size_t step = SIZE_MAX) {
  SparseFile file(bytes);
  return FactsText(ReadMpegPsFacts(file.Reader(step)));
}

TEST(ReadMpegPsFacts, FindsTheFirstVideoStreamAmongThePacks) {
  const std::string h264 = H264Start();
  const std::string mpeg2 = Mpeg2Start();
  // Where two video streams mix, the first packet fixes the ID at 0xE1, so the whole MPEG-2 header
  // in 0xE0 is passed over and the H.264 data is joined across it. In the cases with an end code
  // or a bad pack, a good video packet follows, so nothing is the answer only if the search stops
  // there.
  const struct {
    const char* what;
    std::string bytes;
    std::string facts;
  } cases[] = {
      {"H.264 after padding, audio and private packets",
       Mpeg2Pack(3) + kSystemHeader + Packet(0xBE, std::string(500, '\xFF')) +
           Packet(0xC0, std::string(300, '\x55')) +
           Packet(0xBD, "\x80\1\0\1"s) + Mpeg2Pack() + Packet(0xE0, h264),
       "H264 64x48"},
      {"MPEG-1 packs and packet headers",
       kMpeg1Pack + kSystemHeader + Mpeg1Packet(0xE0, mpeg2), "mpg2 720x576"},
      {"a header over two packets, audio between",
       Mpeg2Pack() + Packet(0xE0, mpeg2.substr(0, 17)) +
           Packet(0xC0, "\xFF\xF1"s) + Packet(0xE0, mpeg2.substr(17)),
       "mpg2 720x576"},
      {"the first video stream's packets only",
       Mpeg2Pack() + Packet(0xE1, h264.substr(0, 20)) + Packet(0xE0, mpeg2) +
           Packet(0xE1, h264.substr(20)),
       "H264 64x48"},
      {"a bare video stream", mpeg2 + "\0\0\1\0\0\x0F\xFF\xF8"s,
       "mpg2 720x576"},
      {"the end before any video",
       Mpeg2Pack() + kEnd + Mpeg2Pack() + Packet(0xE0, h264), "nothing"},
      {"a pack of neither kind",
       "\0\0\1\xBA\x00"s + std::string(9, '\0') + Packet(0xE0, h264),
       "nothing"},
      {"what follows a pack is no packet",
       Mpeg2Pack() + "\0\0\1\x01\0\0"s + Packet(0xE0, h264), "nothing"},
      {"audio only", Mpeg2Pack() + Packet(0xC0, std::string(300, '\x55')),
       "nothing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PsFacts(c.bytes), c.facts) << c.what;
    // Five bytes are fewer than any pack or packet start, so each header has to be pieced together
    // from several reads.
    EXPECT_EQ(PsFacts(c.bytes, 5), c.facts) << c.what << ", 5 bytes a read";
  }
}

// Cut anywhere, a stream gives nothing until its video header is in, and
// its facts from there on.
TEST(ReadMpegPsFacts, GivesNothingOrTheFactsWhereverCut) {
  for (const auto& [name, facts] :
       {std::pair{"mpeg2_64x48.vob", "mpg2 64x48"},
        std::pair{"mpeg1_64x48.mpg", "mpg1 64x48"},
        std::pair{"h264_64x48.mpg", "H264 64x48"},
        std::pair{"mpeg2_64x48.m2v", "mpg2 64x48"}}) {
    const std::string bytes = ReadFixture(name);
    bool found = false;
    for (std::size_t cut = 0; cut <= bytes.size(); cut += 7) {
      const std::string got = PsFacts(bytes.substr(0, cut));
      // Once a prefix has given the facts, each longer one must give them too; falling back to
      // nothing would fail here.
      if (found) {
        EXPECT_EQ(got, facts) << name << " cut at " << cut;
      } else if (got != "nothing") {
        EXPECT_EQ(got, facts) << name << " cut at " << cut;
        found = true;
      }
    }
    // Without this, a reader that finds nothing at any length would pass.
    EXPECT_TRUE(found) << name;
  }
}

// Long packets are passed over unread; shorter ones cost their reads, and
// more packets than a reader visits end the search however small they are.
TEST(ReadMpegPsFacts, StopsWithinItsBounds) {
  for (const std::size_t packet : {std::size_t{65000}, std::size_t{3000}}) {
    std::string bytes = Mpeg2Pack();
    // The audio runs an eighth past kMaxReadBytes, so the video packet behind it can be reached
    // only if part of the file goes unread.
    while (bytes.size() < kMaxReadBytes + kMaxReadBytes / 8) {
      bytes += Packet(0xC0, std::string(packet, '\x55'));
    }
    bytes += Packet(0xE0, Mpeg2Start());
    SparseFile file(bytes);
    // Only the 65000-byte packets let the search get to the video; with 3000 bytes it must give
    // up.
    EXPECT_EQ(ReadMpegPsFacts(file.Reader()).has_value(), packet == 65000);
    uint64_t asked = 0;
    for (const auto& read : file.reads) asked += read.size;
    EXPECT_LE(asked, kMaxReadBytes);
  }

  // The pack, the audio packets and the video packet, each a visit.
  std::string crowded = Mpeg2Pack();
  // A length of zero makes the smallest packet, six bytes, so visits run out rather than bytes.
  // With the pack and the video packet the count is exactly kMaxVisits, and one more packet tips
  // it over.
  for (int i = 0; i < kMaxVisits - 2; ++i) crowded += "\0\0\1\xC0\0\0"s;
  const std::string video = Packet(0xE0, Mpeg2Start());
  EXPECT_EQ(PsFacts(crowded + video), "mpg2 720x576");
  EXPECT_EQ(PsFacts(crowded + "\0\0\1\xC0\0\0"s + video), "nothing");
}

}  // namespace
}  // namespace kadotag::media
