/*
 * Checks ReadIsoBmffFacts against box trees built from the inside out: each helper wraps finished
 * bodies, so the sizes come out right unless a case sets them wrong on purpose. Small files are
 * held whole, while the last test places a few real pieces in files of many megabytes or gigabytes
 * and then looks at which ranges were read. Together the tests fix which track and sample entry
 * count, when the reader gives up, and how little it reads.
 */
#include "media/iso_bmff.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/support/bytes.h"
#include "tests/support/expect_facts.h"
#include "tests/support/sparse_file.h"

namespace kadotag::media {
namespace {

// The size counts its own 8-byte header, so an empty body gives 8. The type must be four
// characters, or the body would start at the wrong place.
std::string Box(std::string_view type, std::string_view body) {
  return Be(8 + body.size(), 4) + std::string(type) + std::string(body);
}

// A box with a 64-bit size, which may claim more than body.
std::string LargeBox(std::string_view type, std::string_view body,
                     uint64_t size = 0) {
  // A 32-bit size of 1 announces the 64-bit size after the type, which makes the header 16 bytes.
  // A given size must count that header as well; 0 means the true size.
  return Be(1, 4) + std::string(type) + Be(size ? size : 16 + body.size(), 8) +
         std::string(body);
}

std::string Ftyp() { return Box("ftyp", "isom" + Be(0x200, 4) + "isomavc1"); }

// A handler: the ISO fields, or QuickTime's component type and subtype.
std::string Hdlr(std::string_view handler, std::string_view component = "") {
  // The explicit length matters: without it the view would end at the first zero byte and the
  // handler would move forward by four.
  const std::string_view type =
      component.empty() ? std::string_view("\0\0\0\0", 4) : component;
  // The handler lands at byte 8 of the body, where the reader compares it with "vide".
  return Box("hdlr", Be(0, 4) + std::string(type) + std::string(handler) +
                         std::string(13, '\0'));
}

std::string VisualEntry(std::string_view type, uint16_t width,
                        uint16_t height) {
  // Width sits 24 bytes into the body. With the entry's 8-byte header and the 8 bytes before the
  // first entry, that is byte 40 of the stsd body, where the reader looks.
  std::string body = std::string(6, '\0') + Be(1, 2) + std::string(16, '\0') +
                     Be(width, 2) + Be(height, 2);
  // Child boxes start after exactly 78 bytes, so another length would hide the protection scheme
  // in EncryptedEntry.
  body.resize(78, '\0');  // resolutions, frame count, compressor name, depth
  return Box(type, body);
}

// An encrypted entry: the visual fields, then the protection scheme whose
// original format box names the format protected.
std::string EncryptedEntry(std::string_view format, uint16_t width,
                           uint16_t height) {
  // Drops the header of the finished entry, because its size doesn't count the children added
  // below.
  const std::string fields = VisualEntry("encv", width, height).substr(8);
  const std::string scheme =
      Box("sinf", Box("frma", format) +
                      Box("schm", Be(0, 4) + "cenc" + Be(0x10000, 4)));
  // The avcC box stands before the scheme, so the reader has to step over a sibling to reach sinf.
  return Box("encv", fields + Box("avcC", std::string(10, '\1')) + scheme);
}

// A QuickTime compressed movie box holding movie, zlib-compressed; cut
// keeps that many bytes of the stream.
std::string CompressedMoov(const std::string& movie,
                           std::size_t cut = SIZE_MAX) {
  // Room for the worst case; compress then replaces size with the length it really wrote, and the
  // stream is trimmed to that.
  uLongf size = compressBound(movie.size());
  std::string stream(size, '\0');
  compress(reinterpret_cast<Bytef*>(stream.data()), &size,
           reinterpret_cast<const Bytef*>(movie.data()), movie.size());
  stream.resize(std::min<std::size_t>(size, cut));
  // The size before the stream is that of the whole movie even when the stream is cut, so a cut
  // stream ends before it yields what was promised.
  return Box("moov",
             Box("cmov", Box("dcom", "zlib") +
                             Box("cmvd", Be(movie.size(), 4) + stream)));
}

// The count is written as given and not derived from entries, so a case can make the two disagree.
std::string Stsd(std::string_view entries, uint32_t count = 1) {
  return Box("stsd", Be(0, 4) + Be(count, 4) + std::string(entries));
}

std::string Track(std::string_view handler, std::string_view stsd,
                  std::string_view media_extra = "") {
  // The sibling tables hold only zeros, since the reader uses nothing but their sizes to pass
  // them.
  const std::string stbl =
      Box("stbl", std::string(stsd) + Box("stts", Be(0, 8)) +
                      Box("stsz", Be(0, 12)) + Box("stco", Be(0, 8)));
  const std::string minf =
      Box("minf", Box("vmhd", Be(1, 4) + Be(0, 8)) +
                      Box("dinf", Box("dref", Be(0, 8))) + stbl);
  // The handler comes before minf, but the reader looks up each by type from the start of mdia.
  return Box("trak", Box("tkhd", std::string(84, '\0')) +
                         Box("mdia", Box("mdhd", std::string(24, '\0')) +
                                         Hdlr(handler) +
                                         std::string(media_extra) + minf));
}

std::string VideoTrack(std::string_view type, uint16_t width, uint16_t height) {
  return Track("vide", Stsd(VisualEntry(type, width, height)));
}

// The reader turns away at the "soun" handler, so this sample entry is never parsed.
std::string AudioTrack() {
  return Track("soun", Stsd(Box("mp4a", std::string(28, '\0'))));
}

std::string Moov(std::string_view tracks) {
  return Box("moov", Box("mvhd", std::string(100, '\0')) + std::string(tracks));
}

std::string Mdat() { return Box("mdat", std::string(300, '\x55')); }

std::optional<VideoFacts> Facts(const std::string& bytes) {
  SparseFile file(bytes);
  return ReadIsoBmffFacts(file.Reader());
}

TEST(ReadIsoBmffFacts, FindsTheFirstVideoTracksSampleEntry) {
  // QuickTime's media handler names its component type; a data handler
  // follows in minf.
  const std::string quicktime_track =
      Box("trak",
          Box("mdia",
              Hdlr("vide", "mhlr") +
                  Box("minf",
                      Hdlr("alis", "dhlr") +
                          Box("stbl", Stsd(VisualEntry("apcn", 1920, 1080))))));
  // A movie box of size 0 runs to the end of the file. With two video tracks or two entries the
  // first one counts. An "encv" entry of just 78 bytes has no room for a scheme, so its own type
  // stays as the codec. In the QuickTime track, the "alis" handler inside minf must not be
  // mistaken for the one directly in mdia.
  const ExpectedFacts cases[] = {
      {"moov first", Ftyp() + Moov(VideoTrack("avc1", 1920, 1080)) + Mdat(),
       "avc1", 1920, 1080},
      {"moov after mdat", Ftyp() + Mdat() + Moov(VideoTrack("hvc1", 64, 48)),
       "hvc1", 64, 48},
      {"64-bit sizes",
       Ftyp() + LargeBox("mdat", "data") +
           LargeBox("moov", VideoTrack("av01", 3840, 2160)),
       "av01", 3840, 2160},
      {"moov running to the end",
       Ftyp() + Mdat() + Be(0, 4) + "moov" + VideoTrack("vp09", 640, 360),
       "vp09", 640, 360},
      {"audio track first",
       Ftyp() + Moov(AudioTrack() + VideoTrack("mp4v", 320, 240)), "mp4v", 320,
       240},
      {"two video tracks",
       Ftyp() +
           Moov(VideoTrack("avc1", 1280, 720) + VideoTrack("jpeg", 16, 16)),
       "avc1", 1280, 720},
      {"two sample entries",
       Ftyp() + Moov(Track("vide", Stsd(VisualEntry("avc1", 8, 8) +
                                            VisualEntry("avc3", 9, 9),
                                        2))),
       "avc1", 8, 8},
      {"QuickTime without ftyp",
       Box("wide", "") + Mdat() + Moov(quicktime_track), "apcn", 1920, 1080},
      {"a zero byte ends the type",
       Ftyp() + Moov(VideoTrack(std::string("ab\0d", 4), 2, 2)), "ab", 2, 2},
      {"encrypted: the format it protects",
       Ftyp() + Moov(Track("vide", Stsd(EncryptedEntry("avc1", 1280, 720)))),
       "avc1", 1280, 720},
      {"encrypted without a scheme",
       Ftyp() + Moov(VideoTrack("encv", 1280, 720)), "encv", 1280, 720},
      {"compressed movie",
       Box("wide", "") + Mdat() +
           CompressedMoov(Moov(AudioTrack() + VideoTrack("SVQ1", 192, 144))),
       "SVQ1", 192, 144},
  };
  for (const ExpectedFacts& c : cases) {
    ExpectFactsWholeAndChunked(ReadIsoBmffFacts, c, 5);
  }
}

TEST(ReadIsoBmffFacts, GivesNothingForFilesWithoutAWholeVideoTrack) {
  const std::string video = VideoTrack("avc1", 64, 48);
  std::string cut = Ftyp() + Moov(video);
  cut.resize(cut.find("avc1") + 30);  // before the width
  std::string overrun = Moov(video);
  // Byte 3 is the low byte of the moov size, which goes from 503 to 502. The trak starts at 116
  // and needs 387 bytes, but only 386 are left, so ReadBox refuses it.
  overrun[3] = static_cast<char>(overrun[3] - 1);  // the trak pokes out
  // A damaged first candidate ends the search even when a good one follows. The short entry says
  // 28 bytes, under the 36 needed to reach past the height, and the whole entry after it isn't
  // tried. The long one says 86 where stsd holds 60. A movie inside a compressed movie is read
  // with compression no longer allowed, so its own cmov is passed over like an unknown box and no
  // track turns up.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"no moov", Ftyp() + Mdat()},
      {"only audio", Ftyp() + Moov(AudioTrack())},
      {"no sample entry", Ftyp() + Moov(Track("vide", Stsd("", 0)))},
      {"entry count but no entry", Ftyp() + Moov(Track("vide", Stsd("", 1)))},
      {"entry too short for its size",
       Ftyp() + Moov(Track("vide", Stsd(Box("avc1", std::string(20, 'x')) +
                                            VisualEntry("avc1", 8, 8),
                                        2)))},
      {"entry longer than stsd",
       Ftyp() +
           Moov(Track("vide", Stsd(VisualEntry("avc1", 8, 8).substr(0, 60))))},
      {"no stsd", Ftyp() + Moov(Track("vide", ""))},
      {"first video track broken", Ftyp() + Moov(Track("vide", "") + video)},
      {"truncated", cut},
      {"child overruns its parent", Ftyp() + overrun},
      {"box smaller than its header", Ftyp() + Be(4, 4) + "free" + Moov(video)},
      {"64-bit size smaller than its header",
       Ftyp() + LargeBox("free", "", 15) + Moov(video)},
      {"mdat to the end before moov", Ftyp() + Be(0, 4) + "mdat" + Moov(video)},
      {"compressed movie cut short", CompressedMoov(Moov(video), 20)},
      {"compressed movie by another method",
       Box("moov",
           Box("cmov", Box("dcom", "lzw ") + Box("cmvd", Be(9, 4) + "xxxxx")))},
      {"compressed movie larger than the bound",
       Box("moov",
           Box("cmov", Box("dcom", "zlib") +
                           Box("cmvd", Be(kMaxInflatedBytes + 1, 4) + "x")))},
      {"compressed movie within a compressed movie",
       CompressedMoov(CompressedMoov(Moov(video)))},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Facts(c.file)) << c.what;
  }
}

TEST(ReadIsoBmffFacts, JumpsOverMediaDataAndStaysWithinItsBounds) {
  // A 6 GiB mdat past the first window, then moov: only the first window,
  // mdat's header and moov are read.
  const std::string head = Ftyp() + Box("free", std::string(20000, '\0')) +
                           LargeBox("mdat", "", 6ull << 30);
  // The mdat size counts its 16-byte header, which is already the tail of head, so those bytes are
  // taken off once.
  const uint64_t moov_at = head.size() - 16 + (6ull << 30);
  const std::string moov = Moov(AudioTrack() + VideoTrack("avc1", 1920, 1080));
  SparseFile far(moov_at + moov.size(), {{0, head}, {moov_at, moov}});
  const auto facts = ReadIsoBmffFacts(far.Reader());
  // Stops the test here on an empty result, since the next line dereferences it.
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->codec, "avc1");
  // Covers everything between the mdat header and moov, so even one byte read ahead into the media
  // data fails.
  EXPECT_FALSE(far.Touched(head.size(), moov_at));
  EXPECT_LE(far.reads.size(), 4u);

  // A big first track is passed over, not read.
  const std::string audio = AudioTrack();
  // LargeBox writes a header of its own, so the old 8-byte one is cut off. The box claims 100 MiB,
  // but only its first children are real.
  const std::string big_audio = LargeBox("trak", audio.substr(8), 100 << 20);
  const std::string mvhd = Box("mvhd", std::string(100, '\0'));
  const std::string video = VideoTrack("hvc1", 720, 576);
  // Adds up what lies before the video track: ftyp, the 16-byte moov header, mvhd and the claimed
  // 100 MiB. It must match the sizes in movie_head, or the reader would land beside the track.
  const uint64_t video_at = Ftyp().size() + 16 + mvhd.size() + (100 << 20);
  const std::string movie_head =
      Ftyp() + Be(1, 4) + "moov" +
      Be(16 + mvhd.size() + (100 << 20) + video.size(), 8) + mvhd + big_audio;
  SparseFile big(video_at + video.size(), {{0, movie_head}, {video_at, video}});
  const auto hevc = ReadIsoBmffFacts(big.Reader());
  ASSERT_TRUE(hevc);
  EXPECT_EQ(hevc->codec, "hvc1");
  // The audio track's handler lies in the first window, so nothing more is needed before the jump
  // to the video track.
  EXPECT_FALSE(big.Touched(kWindowBytes, video_at));

  // Boxes that each need a read of their own, as real files have them
  // (skip boxes before moov, large tracks before the video track): read.
  std::map<uint64_t, std::string> parts{{0, Ftyp()}};
  uint64_t at = Ftyp().size();
  // Only the 8-byte headers are stored, 1 MiB apart, so reading ahead from one never reaches the
  // next.
  for (int i = 0; i < 40; ++i, at += 1 << 20) {
    parts[at] = Be(1 << 20, 4) + "skip";
  }
  // Used only for its length of 16; the real header is stored once the end of the movie is known.
  const std::string tracks_head = Be(1, 4) + "moov" + Be(0, 8);
  const uint64_t movie_at = at;
  at += tracks_head.size();
  for (int i = 0; i < 20; ++i, at += 4 << 20) {
    // These tracks have no mdia to find, so the reader takes them as not video and goes on to the
    // next.
    parts[at] = Be(4 << 20, 4) + "trak";
  }
  parts[at] = VideoTrack("avc1", 64, 48);
  const uint64_t end = at + parts[at].size();
  // The size runs from the start of the moov header to the end of the last track, so it can be
  // filled in only now.
  parts[movie_at] = Be(1, 4) + "moov" + Be(end - movie_at, 8);
  SparseFile spread(end, parts);
  const auto spread_facts = ReadIsoBmffFacts(spread.Reader());
  ASSERT_TRUE(spread_facts);
  EXPECT_EQ(spread_facts->codec, "avc1");
  // Adds up the sizes asked for, which shows that a file with this many scattered boxes still fits
  // the read budget.
  uint64_t asked = 0;
  for (const auto& read : spread.reads) asked += read.size;
  EXPECT_LE(asked, kMaxReadBytes);

  // More boxes than a reader visits: it gives up before moov.
  std::string crowded = Ftyp();
  // Each box header read costs a visit, and ftyp takes one too, so the visits run out before moov.
  for (int i = 0; i < kMaxVisits; ++i) crowded += Box("free", "");
  const std::string small_moov = Moov(VideoTrack("avc1", 64, 48));
  EXPECT_FALSE(Facts(crowded + small_moov));
  // Takes away 64 boxes of 8 bytes. The rest of the file needs 15 visits: ftyp, moov and 13 on the
  // way down to stsd, as each search starts again at its parent's first child.
  crowded.resize(crowded.size() - 8 * 64);
  EXPECT_TRUE(Facts(crowded + small_moov));
}

}  // namespace
}  // namespace kadotag::media
