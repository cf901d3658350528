/*
 * Builds small transport streams byte by byte, runs ReadMpegTsFacts over them and compares the
 * answer as text. The builders nest: Pes or Section puts a header on the content, and Packets cuts
 * the result into 188-byte packets that Packet frames and pads. Joined strings stand for a file,
 * and their order matters because the reader looks for table, map and video in one forward pass.
 * Other tests rewrap fixture files in the wider packet layouts, cut them short, or place the video
 * past the read limit.
 */
#include "media/mpeg_ts.h"

#include <gtest/gtest.h>

#include "tests/support/bytes.h"
#include "tests/support/sparse_file.h"
#include "tests/support/stream_bytes.h"

namespace kadotag::media {
namespace {

// One packet: the payload, after an adaptation field that pads it out.
std::string Packet(unsigned pid, bool start, const std::string& payload,
                   unsigned scrambling = 0) {
  std::string packet = "\x47" + Be((start ? 0x4000 : 0) | pid, 2);
  // The payload must be at most 184 bytes, or this unsigned difference wraps. A payload of 174
  // leaves 10: a length byte of 9, a flags byte of 0 and 8 bytes of 0xFF, which brings the packet
  // to 188.
  const std::size_t room = 184 - payload.size();
  packet += static_cast<char>(scrambling << 6 | (room ? 0x30 : 0x10));
  if (room) {
    // The length does not count its own byte, so a room of 1 is a single byte holding 0, with no
    // flags after it.
    packet += static_cast<char>(room - 1);
    if (room > 1) packet += '\0' + std::string(room - 2, '\xFF');
  }
  return packet + payload;
}

// A payload in as many packets as it takes.
std::string Packets(unsigned pid, const std::string& payload,
                    unsigned scrambling = 0) {
  std::string out;
  for (std::size_t at = 0; at < payload.size(); at += 184) {
    // Only the first packet has the unit start flag, which tells the reader to expect a pointer
    // field or PES header there.
    out += Packet(pid, at == 0, payload.substr(at, 184), scrambling);
  }
  return out;
}

std::string Section(unsigned table_id, const std::string& body) {
  // The section length counts these bytes: five of header, the body and four in the CRC's place,
  // which the reader drops unchecked. A body of 8 gives 17, and a section of 20 in all.
  const std::string rest = std::string("\0\1\xC1\0\0", 5) + body + "CRC!";
  return static_cast<char>(table_id) + Be(0xB000 | rest.size(), 2) + rest;
}

// A table as its first packet holds it, after the pointer field.
std::string Table(unsigned pid, unsigned table_id, const std::string& body) {
  return Packets(pid, '\0' + Section(table_id, body));
}

// The bits of 0xE000 lie above the 13-bit PID, so the reader has to mask 0xE100 back to 0x100
// before it can match the map's packets.
std::string Pat(unsigned map_pid) {
  // The network table's entry comes first.
  return Table(0, 0x00,
               Be(0, 2) + Be(0xE010, 2) + Be(1, 2) + Be(0xE000 | map_pid, 2));
}

// A map of streams, each a type and a PID.
std::string Pmt(unsigned pid,
                std::initializer_list<std::pair<unsigned, unsigned>> streams) {
  // 0xF000 is a length of zero once its upper four bits are masked: no descriptors, so each stream
  // entry takes 5 bytes.
  std::string body = Be(0xE100, 2) + Be(0xF000, 2);
  for (const auto& [type, stream_pid] : streams) {
    body +=
        static_cast<char>(type) + Be(0xE000 | stream_pid, 2) + Be(0xF000, 2);
  }
  return Table(pid, 0x02, body);
}

std::string Pes(const std::string& stream) {
  // The ninth byte, 5, counts the header bytes after it, so PesPayload skips 9 + 5 = 14 bytes and
  // lands on stream.
  return std::string("\0\0\1\xE0\0\0\x80\x80\x05\x21\0\1\0\1", 14) + stream;
}

std::string FactsText(const std::optional<VideoFacts>& facts) {
  if (!facts) return "nothing";
  return facts->codec + " " + std::to_string(facts->width) + "x" +
         std::to_string(facts->height);
}

std::string TsFacts(const std::string& bytes, std::size_t step = SIZE_MAX) {
  SparseFile file(bytes);
  return FactsText(ReadMpegTsFacts(file.Reader(step)));
}

TEST(ReadMpegTsFacts, FollowsTheTablesToTheFirstVideoStream) {
  const std::string pat = Pat(0x100);
  const std::string h264 = Packets(0x101, Pes(H264Start()));
  const std::string audio = Packets(0x102, Pes(std::string(300, '\x55')));
  // The 190 descriptor bytes push the one stream entry to offset 202 of the section, while the
  // first packet holds only 183 bytes of it. The video is found only if both payloads are joined.
  const std::string pmt_split = Packets(
      0x100, '\0' + Section(0x02, Be(0xE100, 2) + Be(0xF000 | 190, 2) +
                                      std::string(190, '\x0A') + "\x1B" +
                                      Be(0xE101, 2) + Be(0xF000, 2)));
  // All cases but the last are three or more whole packets, so they pass the layout check and a
  // "nothing" comes from the tables or the video packets.
  const struct {
    const char* what;
    std::string bytes;
    std::string facts;
  } cases[] = {
      {"audio listed and sent first",
       pat + Pmt(0x100, {{0x0F, 0x102}, {0x1B, 0x101}}) + audio + h264,
       "H264 64x48"},
      {"MPEG-2 video",
       pat + Pmt(0x100, {{0x02, 0x101}}) + Packets(0x101, Pes(Mpeg2Start())),
       "mpg2 720x576"},
      {"a map over two packets", pat + pmt_split + h264, "H264 64x48"},
      {"video before its map is passed over",
       pat + Packets(0x101, Pes(Mpeg2Start())) + Pmt(0x100, {{0x1B, 0x101}}) +
           h264,
       "H264 64x48"},
      {"the first video of a coding not read",
       pat + Pmt(0x100, {{0xEA, 0x103}, {0x1B, 0x101}}) + h264, "nothing"},
      {"no video", pat + Pmt(0x100, {{0x0F, 0x102}}) + audio, "nothing"},
      {"scrambled video",
       pat + Pmt(0x100, {{0x1B, 0x101}}) + Packets(0x101, Pes(H264Start()), 2),
       "nothing"},
      {"a PES that does not start as one",
       pat + Pmt(0x100, {{0x1B, 0x101}}) +
           Packets(0x101,
                   std::string("\1\1\1\xE0\0\0\x80\x80\0", 9) + H264Start()),
       "nothing"},
      {"no table", Pmt(0x100, {{0x1B, 0x101}}) + audio + h264, "nothing"},
      {"a packet out of step",
       pat + Pmt(0x100, {{0x1B, 0x101}}) + "\x47" + h264, "nothing"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TsFacts(c.bytes), c.facts) << c.what;
    // 7 does not divide 188, so reads end in the middle of packets and must be pieced together.
    EXPECT_EQ(TsFacts(c.bytes, 7), c.facts) << c.what << ", 7 bytes a read";
  }
}

TEST(ReadMpegTsFacts, ReadsEachPacketLayout) {
  const std::string plain = ReadFixture("h264_64x48.ts");
  ASSERT_EQ(plain.size() % 188, 0u);
  std::string timed;
  std::string corrected;
  for (std::size_t at = 0; at < plain.size(); at += 188) {
    timed += std::string("\x40\x12\x34\x56", 4) + plain.substr(at, 188);
    // The filler has the sync byte's value, so offsets 0 and 188 both match the 188-byte layout;
    // two matches must not settle it.
    corrected += plain.substr(at, 188) + std::string(16, '\x47');
  }
  for (const std::string& bytes : {plain, timed, corrected}) {
    EXPECT_EQ(TsFacts(bytes), "H264 64x48");
  }
  // Too few packets to tell a stream.
  EXPECT_EQ(TsFacts(plain.substr(0, 2 * 188)), "nothing");
  // "G" is 0x47 itself: offset 0 still looks like a packet, and only the later sync positions, now
  // one byte off, can refuse the file.
  EXPECT_EQ(TsFacts("G" + plain), "nothing");
}

// Cut anywhere, a stream gives nothing until its video header is in, and
// its facts from there on.
TEST(ReadMpegTsFacts, GivesNothingOrTheFactsWhereverCut) {
  for (const auto& [name, facts] :
       {std::pair{"h264_64x48.ts", "H264 64x48"},
        std::pair{"hevc_40x30.ts", "HEVC 40x30"},
        std::pair{"mpeg2_64x48.ts", "mpg2 64x48"},
        std::pair{"h264_40x30.m2ts", "H264 40x30"}}) {
    const std::string bytes = ReadFixture(name);
    bool found = false;
    // Four steps of 47 make 188, so cuts fall on the packet ends of the 188-byte files as well as
    // inside packets.
    for (std::size_t cut = 0; cut <= bytes.size(); cut += 47) {
      const std::string got = TsFacts(bytes.substr(0, cut));
      if (found) {
        EXPECT_EQ(got, facts) << name << " cut at " << cut;
      } else if (got != "nothing") {
        EXPECT_EQ(got, facts) << name << " cut at " << cut;
        // A table, a map and video take at least three packets, and the reader accepts only whole
        // ones.
        EXPECT_GT(cut, 3 * 188u) << name;
        found = true;
      }
    }
    // Without this check, a reader that gave nothing at every cut would pass.
    EXPECT_TRUE(found) << name;
  }
}

TEST(ReadMpegTsFacts, StopsWithinTheBoundsOfItsReads) {
  std::string bytes = Pat(0x100) + Pmt(0x100, {{0x1B, 0x101}});
  // Its PID is neither the map's nor the video's, so the reader steps over it and keeps spending
  // its read allowance.
  const std::string null_packet = Packet(0x1FFF, false, std::string(184, 0));
  while (bytes.size() < kMaxReadBytes + 188 * 10) bytes += null_packet;
  // The video starts at least ten packets past kMaxReadBytes, so finding it would mean the limit
  // was broken.
  bytes += Packets(0x101, Pes(H264Start()));
  SparseFile file(bytes);
  EXPECT_FALSE(ReadMpegTsFacts(file.Reader()));
  uint64_t asked = 0;
  for (const auto& read : file.reads) asked += read.size;
  EXPECT_LE(asked, kMaxReadBytes);
}

}  // namespace
}  // namespace kadotag::media
