/*
 * Builds Matroska and WebM files in memory from small string builders and checks what
 * ReadMatroskaFacts makes of them. El wraps a body in an ID and a size, the track and seek
 * builders nest its results, and Segment closes over them behind an EBML header. Several cases
 * work out offsets from the lengths of the built elements, so a change to how a builder stores its
 * element moves those offsets too. Two tests run tables of small files that give facts or nothing;
 * the last uses sparse and crowded files to hold the reader to its limits on reads and visits.
 */
#include "media/matroska.h"

#include <gtest/gtest.h>

#include "tests/support/bytes.h"
#include "tests/support/expect_facts.h"
#include "tests/support/sparse_file.h"

namespace kadotag::media {
namespace {

// An element ID as stored, marker bits included.
std::string Id(uint32_t id) {
  // The marker bits sit at the top of an ID, so its value alone tells its length: 0xAE takes one
  // byte, 0x4282 two, 0x2AD7B1 three and 0x1A45DFA3 four.
  const int bytes = id > 0xFFFFFF ? 4 : id > 0xFFFF ? 3 : id > 0xFF ? 2 : 1;
  return Be(id, bytes);
}

// A size in eight bytes, as many writers store it; or unknown.
std::string Size(uint64_t size) { return "\x01" + Be(size, 7); }
// The first byte marks an eight-byte size, and all 56 value bits after it are set, which
// ParseHeader takes as unknown.
const std::string kUnknownSize = "\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF";

// The one-byte form must stop at 126 bytes, stored as 0xFE: a body of 127 would give 0xFF, whose
// value bits are all set and so mean an unknown size.
std::string El(uint32_t id, std::string_view body) {
  // Short bodies get a one-byte size, so both forms are read.
  const std::string size = body.size() < 0x7F
                               ? std::string(1, char(0x80 | body.size()))
                               : Size(body.size());
  return Id(id) + size + std::string(body);
}

std::string Uint(uint32_t id, uint64_t value) { return El(id, Be(value, 2)); }

std::string Ebml(std::string_view doc_type = "matroska") {
  return El(0x1A45DFA3, Uint(0x4286, 1) + El(0x4282, doc_type));
}

// The size takes eight bytes even for a short body, so a Segment's data starts 12 bytes after its
// ID begins.
std::string Segment(std::string_view body) {
  return Id(0x18538067) + Size(body.size()) + std::string(body);
}

std::string Info() { return El(0x1549A966, Uint(0x2AD7B1, 1000000)); }

// A width, height or codec_private left at its default is not stored at all, rather than stored as
// zero or empty, and Video goes too when both dimensions are 0. The cases for missing elements
// depend on this.
std::string Track(uint64_t type, std::string_view codec, uint32_t width = 0,
                  uint32_t height = 0, std::string_view codec_private = "") {
  std::string body = Uint(0xD7, 1) + Uint(0x83, type) + El(0x86, codec);
  if (!codec_private.empty()) body += El(0x63A2, codec_private);
  std::string video;
  if (width) video += Uint(0xB0, width);
  if (height) video += Uint(0xBA, height);
  if (!video.empty()) body += El(0xE0, video);
  return El(0xAE, body);
}

std::string Tracks(std::string_view entries) { return El(0x1654AE6B, entries); }

std::string Audio() { return Track(2, "A_OPUS"); }

// A SeekHead whose one Seek points at Tracks, position from the Segment's
// data.
std::string SeekHead(uint64_t position) {
  // The position takes eight bytes whatever its value, so a SeekHead is always 26 bytes long: 7
  // for the ID field, 11 for the position, 3 for the header of Seek and 5 for its own. A caller
  // can thus measure SeekHead(0) first and then build the real one.
  return El(0x114D9B74, El(0x4DBB, El(0x53AB, Be(0x1654AE6B, 4)) +
                                       El(0x53AC, Be(position, 8))));
}

std::string Cluster(std::size_t size) {
  return Id(0x1F43B675) + Size(size) + std::string(size, '\x55');
}

std::string BitmapInfoHeader(std::string_view fourcc, int32_t width,
                             int32_t height) {
  // The fields add up to the 40 bytes that the first one states. A negative height keeps its two's
  // complement bits through the cast.
  return Le32(40) + Le32(width) + Le32(static_cast<uint32_t>(height)) +
         std::string("\x01\x00\x18\x00", 4) + std::string(fourcc) +
         std::string(20, '\0');
}

std::optional<VideoFacts> Facts(const std::string& bytes) {
  SparseFile file(bytes);
  return ReadMatroskaFacts(file.Reader());
}

TEST(ReadMatroskaFacts, FindsTheFirstVideoTracksCodecIdAndSize) {
  const std::string video = Track(1, "V_MPEG4/ISO/AVC", 1920, 1080);
  const std::string tracks = Tracks(Audio() + video);
  const std::string far_head = SeekHead(0) + Info();
  // Both Tracks here are short enough for a one-byte size, so the video entry ends at the same
  // offset with or without the audio entry after it. Five bytes more cut the file inside the audio
  // entry.
  const std::size_t cut_after_video =
      (Ebml() + Segment(Tracks(video))).size() + 5;
  // For Tracks after the clusters, the position adds up what comes before them: 37 bytes of
  // SeekHead and Info, 112 of Cluster and 4 of Void, 153 in all. The position inside Info is 35,
  // past the 26 bytes of the SeekHead, so the reader jumps, finds no Tracks and resumes at Info.
  // Position 3 lies before the end of the SeekHead, so no jump is made.
  const ExpectedFacts cases[] = {
      {"plain", Ebml() + Segment(Info() + Tracks(video) + Cluster(40)),
       "V_MPEG4/ISO/AVC", 1920, 1080},
      {"WebM, audio first", Ebml("webm") + Segment(Info() + tracks),
       "V_MPEG4/ISO/AVC", 1920, 1080},
      {"Segment of unknown size",
       Ebml() + Id(0x18538067) + kUnknownSize + Info() +
           Tracks(Track(1, "V_VP9", 640, 360)) + Cluster(40),
       "V_VP9", 640, 360},
      {"Void before the Segment",
       Ebml() + El(0xEC, "    ") + Segment(Tracks(video)), "V_MPEG4/ISO/AVC",
       1920, 1080},
      {"two video tracks",
       Ebml() + Segment(Tracks(Track(1, "V_AV1", 8, 6) + video)), "V_AV1", 8,
       6},
      {"zero bytes after the codec ID",
       Ebml() + Segment(Tracks(Track(1, std::string("V_VP8\0\0", 7), 4, 2))),
       "V_VP8", 4, 2},
      {"VFW FourCC and size",
       Ebml() + Segment(Tracks(Track(1, "V_MS/VFW/FOURCC", 0, 0,
                                     BitmapInfoHeader("XVID", 640, 480)))),
       "XVID", 640, 480},
      {"VFW top-down rows, its size over PixelWidth",
       Ebml() + Segment(Tracks(Track(1, "V_MS/VFW/FOURCC", 9, 9,
                                     BitmapInfoHeader("DIB ", 32, -24)))),
       "DIB ", 32, 24},
      {"VFW uncompressed",
       Ebml() + Segment(Tracks(
                    Track(1, "V_MS/VFW/FOURCC", 0, 0,
                          BitmapInfoHeader(std::string(4, '\0'), 16, 16)))),
       "", 16, 16},
      // The SeekHead says where Tracks lie, past the clusters.
      {"Tracks after the clusters",
       Ebml() + Segment(SeekHead(far_head.size() + Cluster(100).size() + 4) +
                        Info() + Cluster(100) + El(0xEC, "  ") + tracks),
       "V_MPEG4/ISO/AVC", 1920, 1080},
      // A SeekHead that points elsewhere is passed over.
      {"Tracks position inside Info",
       Ebml() + Segment(SeekHead(far_head.size() - 2) + Info() + tracks),
       "V_MPEG4/ISO/AVC", 1920, 1080},
      {"Tracks position behind the SeekHead",
       Ebml() + Segment(SeekHead(3) + Info() + tracks), "V_MPEG4/ISO/AVC", 1920,
       1080},
      {"cut within Tracks, after the video track",
       (Ebml() + Segment(Tracks(video + Audio()))).substr(0, cut_after_video),
       "V_MPEG4/ISO/AVC", 1920, 1080},
  };
  for (const ExpectedFacts& c : cases) {
    ExpectFactsWholeAndChunked(ReadMatroskaFacts, c, 3);
  }
}

TEST(ReadMatroskaFacts, GivesNothingForFilesWithoutAWholeVideoTrack) {
  const std::string video = Track(1, "V_VP9", 64, 48);
  // Losing three bytes leaves the only track entry longer than what remains of Tracks, so Children
  // stops before giving it out, even though Tracks themselves may be cut.
  std::string cut = Ebml() + Segment(Tracks(video));
  cut.resize(cut.size() - 3);
  // Several files hold a good track that must still not be used: one behind a broken first video
  // track, one behind a Cluster with no SeekHead to lead past it. The VFW header is one byte short
  // of 40, and PixelWidth and PixelHeight do not stand in for it. In the last case 0x08 has its
  // marker in the fifth place, a length ParseHeader refuses for an ID.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"another DocType", Ebml("mkv3d") + Segment(Tracks(video))},
      {"no DocType", El(0x1A45DFA3, Uint(0x4286, 1)) + Segment(Tracks(video))},
      {"no Segment", Ebml() + Tracks(video)},
      {"only audio", Ebml() + Segment(Tracks(Audio()))},
      {"no PixelHeight", Ebml() + Segment(Tracks(Track(1, "V_VP9", 64, 0)))},
      {"no CodecID",
       Ebml() + Segment(Tracks(El(
                    0xAE,
                    Uint(0x83, 1) + El(0xE0, Uint(0xB0, 2) + Uint(0xBA, 2)))))},
      {"first video track broken",
       Ebml() + Segment(Tracks(Track(1, "V_VP9") + video))},
      {"VFW without a BITMAPINFOHEADER",
       Ebml() + Segment(Tracks(
                    Track(1, "V_MS/VFW/FOURCC", 64, 48,
                          BitmapInfoHeader("XVID", 64, 48).substr(0, 39))))},
      {"clusters first and no SeekHead",
       Ebml() + Segment(Info() + Cluster(10) + Tracks(video))},
      {"element of unknown size before Tracks",
       Ebml() + Segment(Id(0x1549A966) + kUnknownSize + Tracks(video))},
      {"truncated", cut},
      {"child poking out of Tracks",
       Ebml() +
           Segment(El(0x1654AE6B, video.substr(0, video.size() - 1)) + "x")},
      {"ID longer than four bytes",
       Ebml() + Segment(std::string("\x08\x01\x02\x03\x04\x81\x00", 7) +
                        Tracks(video))},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Facts(c.file)) << c.what;
  }
}

TEST(ReadMatroskaFacts, JumpsToTracksAndStaysWithinItsBounds) {
  // A gibibyte of clusters between the SeekHead and Tracks.
  const std::string tracks = Tracks(Track(1, "V_MPEG4/ISO/HEVC", 3840, 2160));
  const std::string seek_head = SeekHead((1ull << 30) + 100);
  const std::string ebml = Ebml();
  // The Segment's four-byte ID and eight-byte unknown size make the 12; seek positions count from
  // here.
  const uint64_t data = ebml.size() + 12;
  const uint64_t tracks_at = data + (1ull << 30) + 100;
  // Only these parts have bytes of their own. A walk from element to element would end at the
  // Cluster, so Tracks can be reached only by the jump.
  std::map<uint64_t, std::string> parts{
      {0, ebml + Id(0x18538067) + kUnknownSize + seek_head},
      {data + seek_head.size(), Id(0x1F43B675) + Size(1 << 30)},
      {tracks_at, tracks}};
  SparseFile far(tracks_at + tracks.size(), parts);
  const auto facts = ReadMatroskaFacts(far.Reader());
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->codec, "V_MPEG4/ISO/HEVC");
  // The headers before the jump fit in the first window, so nothing between it and Tracks needs a
  // read.
  EXPECT_FALSE(far.Touched(kWindowBytes, tracks_at));

  // Tracks bigger than the read bound are not read.
  const std::string big =
      Ebml() + Segment(Tracks(Track(1, "V_VP9", 64, 48) +
                              El(0xEC, std::string(kMaxReadBytes, '\0'))));
  // The video entry stands whole at the front, but the body of Tracks is asked for in one piece,
  // so its excess length loses that entry too.
  EXPECT_FALSE(Facts(big));

  // Elements that each need a read of their own, as many as real files
  // hold: read, a window each.
  std::map<uint64_t, std::string> voids{
      {0, Ebml() + Id(0x18538067) + kUnknownSize}};
  uint64_t at = voids[0].size();
  for (int i = 0; i < 40; ++i, at += 1 << 20) {
    // A Void's header is 9 bytes, one of ID and eight of size, so each Void fills exactly 1 << 20
    // bytes and the next starts where at lands.
    voids[at] = Id(0xEC) + Size((1 << 20) - 9);
  }
  voids[at] = tracks;
  SparseFile spread(at + tracks.size(), voids);
  ASSERT_TRUE(ReadMatroskaFacts(spread.Reader()));
  EXPECT_LE(spread.reads.size(), 2u * 42);

  // More elements than a reader visits: it gives up before Tracks.
  std::string crowded = Ebml() + Id(0x18538067) + kUnknownSize;
  // Each header costs a visit, the EBML header, the Segment and Tracks included, so this file
  // needs kMaxVisits + 3.
  for (int i = 0; i < kMaxVisits; ++i) crowded += El(0xEC, "");
  EXPECT_FALSE(Facts(crowded + tracks));
  // An empty Void is two bytes, so this drops eight of them and Tracks come within reach at
  // kMaxVisits - 5.
  crowded.resize(crowded.size() - 2 * 8);
  EXPECT_TRUE(Facts(crowded + tracks));
}

}  // namespace
}  // namespace kadotag::media
