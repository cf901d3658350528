/*
 * Checks ReadFlvFacts against small FLV files built in memory. Flv puts the file header before a
 * run of tags, and the helpers for audio, metadata and video pass their payloads through Tag,
 * which keeps the length fields true. The tests cover the codec and size found, the files that
 * must give nothing, and the limit on tags visited. The helpers share no mutable state, so a case
 * can join tags in whatever order it needs.
 */
#include "media/flv.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/bytes.h"
#include "tests/support/expect_facts.h"
#include "tests/support/sparse_file.h"

namespace kadotag::media {
namespace {

using namespace std::string_literals;

// The 9 is the header's own length and the zero after it the size of the tag before the first, so
// tags start at byte 13. The flags byte 5 announces audio and video whatever tags follow.
std::string Flv(std::string_view tags) {
  return "FLV\x01\x05" + Be(9, 4) + Be(0, 4) + std::string(tags);
}

// The length after the type counts only data, while the trailing one adds the 11 header bytes:
// AudioTag's 4 bytes give 4 and 15, and 19 bytes in all.
std::string Tag(int type, std::string_view data) {
  return static_cast<char>(type) + Be(data.size(), 3) + Be(0, 4) + Be(0, 3) +
         std::string(data) + Be(11 + data.size(), 4);
}

std::string AudioTag() { return Tag(8, "\xAF\x00\x12\x10"s); }

// Bits, most significant first, into bytes.
std::string Bits(std::initializer_list<std::pair<uint32_t, int>> fields) {
  std::string out;
  // Starting as if a byte were full makes the first bit append one.
  int used = 8;
  for (const auto& [value, count] : fields) {
    for (int i = count - 1; i >= 0; --i) {
      if (used == 8) {
        out += '\0';
        used = 0;
      }
      out.back() =
          static_cast<char>(out.back() | (((value >> i) & 1) << (7 - used++)));
    }
  }
  // The padding keeps the size fields from ending the tag; the test that cuts the file subtracts
  // these 4 bytes again.
  return out + std::string(4, '\0');
}

// A Sorenson H.263 key frame: start code, version, temporal reference,
// then the size code and, for codes 0 and 1, the size itself.
std::string H263(uint32_t code, uint32_t width = 0, uint32_t height = 0) {
  // A count of 0 makes Bits write nothing, so other size codes carry no explicit size.
  const int bits = code == 0 ? 8 : code == 1 ? 16 : 0;
  return Tag(9, "\x12" + Bits({{1, 17},
                               {0, 5},
                               {0, 8},
                               {code, 3},
                               {width, bits},
                               {height, bits}}));
}

// A VP6 key frame: the cropping byte, the frame's first two bytes, then
// (with an offset where first and second call for one) rows and columns.
std::string Vp6(char crop, char first, char second, int rows, int columns,
                bool alpha = false) {
  // First 0x00 with second 0x06 has no offset; first 0x01, or second 0x00, has one. Rows and
  // columns move by two bytes with it.
  const bool offset = (first & 1) || (second & 0x06) == 0;
  std::string frame = std::string(1, first) + second +
                      (offset ? std::string("\x00\x10", 2) : "") +
                      static_cast<char>(rows) + static_cast<char>(columns) +
                      std::string(4, '\x01');
  // The crop byte's high four bits trim the width and its low four the height: 0x84 with 3 rows
  // and 5 columns gives 5 * 16 - 8 = 72 by 3 * 16 - 4 = 44.
  return Tag(9, std::string(alpha ? "\x15" : "\x14") + crop +
                    (alpha ? std::string(3, '\0') : "") + frame);
}

std::string Number(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The s suffix keeps the zero type marker, which a plain literal would lose as its terminator.
  return "\x00"s + Be(bits, 8);
}

// Also serves for string values and the script's name, which have the same 2-byte length once
// their type marker is written.
std::string Key(std::string_view name) {
  return Be(name.size(), 2) + std::string(name);
}

// An empty key, then the end marker 9. The explicit length is needed because the literal starts
// with zero bytes.
const std::string kEnd("\x00\x00\x09", 3);

// onMetaData as ffmpeg writes it (an ECMA array), with the AMF0 values
// players meet before width and height.
std::string Metadata(double width, double height, char kind = 8) {
  std::string properties =
      Key("duration") + Number(0.4) + Key("stereo") + "\x01\x01" +
      Key("encoder") + "\x02" + Key("Lavf") + Key("nested") + "\x03" +
      Key("a") + "\x05" + Key("b") + "\x06" + kEnd + Key("when") + "\x0B" +
      std::string(10, '\0') + Key("times") + "\x0A" + Be(2, 4) + Number(0) +
      Number(1) + Key("width") + Number(width) + Key("height") +
      Number(height) + Key("x") + "\x0C" + Be(3, 4) + "xyz" + kEnd;
  // The array claims 99 entries but holds 9, so the count can't be what ends the list.
  const std::string head = kind == 8 ? "\x08" + Be(99, 4) : "\x03";
  return Tag(18, "\x02" + Key("onMetaData") + head + properties);
}

std::string Avc() { return Tag(9, "\x17\x00\x00\x00\x00\x01\x64\x00\x0A"s); }

std::optional<VideoFacts> Facts(const std::string& bytes) {
  SparseFile file(bytes);
  return ReadFlvFacts(file.Reader());
}

TEST(ReadFlvFacts, FindsTheFirstVideoTagsCodecAndSize) {
  // Screen video keeps each dimension in the low 12 bits of two bytes: 0x3040 gives 64 and 0x30F0
  // gives 240. The 1x1 onMetaData before an H.263 frame shows that the codec's own header wins.
  const ExpectedFacts cases[] = {
      {"H.263, 8-bit size", Flv(H263(0, 40, 30)), "FLV1", 40, 30},
      {"H.263, 16-bit size", Flv(H263(1, 1000, 600)), "FLV1", 1000, 600},
      {"H.263, size code", Flv(H263(5)), "FLV1", 320, 240},
      {"H.263 over onMetaData", Flv(Metadata(1, 1) + AudioTag() + H263(3)),
       "FLV1", 176, 144},
      {"VP6, cropped", Flv(Vp6('\x84', 0x00, 0x06, 3, 5)), "VP6F", 72, 44},
      {"VP6, partition offset", Flv(Vp6('\x00', 0x01, 0x06, 2, 3)), "VP6F", 48,
       32},
      {"VP6 with alpha", Flv(Vp6('\x10', 0x00, 0x00, 4, 4, true)), "VP6A", 63,
       64},
      {"screen video",
       Flv(Tag(9, "\x13\x30\x40\x30\xF0" + std::string(8, '\0'))), "FSV1", 64,
       240},
      {"screen video 2",
       Flv(Tag(9, "\x16\x1F\xFF\x10\x01" + std::string(8, '\0'))), "FSV2", 4095,
       1},
      {"H.264 by onMetaData", Flv(Metadata(1920, 1080) + AudioTag() + Avc()),
       "H264", 1920, 1080},
      {"onMetaData as an object", Flv(Metadata(640, 360, 3) + Avc()), "H264",
       640, 360},
      {"extended video tag",
       Flv(Metadata(3840, 2160) + Tag(9, "\x90hvc1\x01\x02"s)), "hvc1", 3840,
       2160},
      {"HEVC by its number", Flv(Metadata(720, 576) + Tag(9, "\x1C\x00"s)),
       "HEVC", 720, 576},
  };
  for (const ExpectedFacts& c : cases) {
    ExpectFactsWholeAndChunked(ReadFlvFacts, c, 3);
  }
}

TEST(ReadFlvFacts, GivesNothingWithoutAVideoTagAndItsSize) {
  std::string other_script = Metadata(640, 360);
  // Both names have 10 characters, so the length fields stay true and only the name differs.
  other_script.replace(other_script.find("onMetaData"), 10, "onCuePoint");
  std::string broken = Metadata(640, 360);
  // Six past the start of the name is the type marker of the nested object.
  broken[broken.find("nested") + 6] = '\x0D';  // unsupported, then width
  // Some cases hold a good size or a good later tag, so that only the named trait can explain an
  // empty result: the unknown codec follows a valid 640x360, and the unknown tag type precedes a
  // readable H.263 frame.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"only audio", Flv(AudioTag() + AudioTag())},
      {"H.264 without onMetaData", Flv(Avc())},
      {"onMetaData after the video", Flv(Avc() + Metadata(640, 360))},
      {"another script", Flv(other_script + Avc())},
      {"width not whole", Flv(Metadata(640.5, 360) + Avc())},
      {"width 0", Flv(Metadata(0, 360) + Avc())},
      {"width too large", Flv(Metadata(1e9, 360) + Avc())},
      {"a value it can't pass over", Flv(broken + Avc())},
      {"H.263 without its start code", Flv(Tag(9, "\x12\x00\x00\x00\x00"s))},
      {"H.263 reserved size code", Flv(H263(7))},
      {"VP6 inter frame", Flv(Vp6('\0', '\x80', 0x06, 3, 5))},
      {"VP6 cropped to nothing", Flv(Vp6('\x10', 0x00, 0x06, 3, 0))},
      {"unknown codec", Flv(Metadata(640, 360) + Tag(9, "\x11\x00"s))},
      {"unknown tag type", Flv(Tag(3, "xyz") + H263(5))},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Facts(c.file)) << c.what;
  }
  // Cut anywhere before the video tag's frame size.
  const std::string whole = Flv(AudioTag() + H263(3));
  // Takes off the trailing tag size and the padding from Bits. The file has 57 bytes, so end is 49
  // and the longest cut keeps 48, which loses the byte with the last bit of the size code.
  const std::size_t end = whole.size() - 4 - 4;
  for (std::size_t cut = 0; cut < end; ++cut) {
    EXPECT_FALSE(Facts(whole.substr(0, cut))) << "cut at " << cut;
  }
}

TEST(ReadFlvFacts, StaysWithinItsBounds) {
  std::string audio;
  // The video tag needs a visit too, so this many audio tags leave none for it; with one fewer the
  // file just fits.
  for (int i = 0; i < kMaxVisits; ++i) audio += AudioTag();
  EXPECT_FALSE(Facts(Flv(audio + H263(5))));
  audio.resize(audio.size() - AudioTag().size());
  EXPECT_TRUE(Facts(Flv(audio + H263(5))));
}

}  // namespace
}  // namespace kadotag::media
