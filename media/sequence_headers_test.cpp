/*
 * Writes H.264 and H.265 parameter sets field by field and checks the frame sizes read back from
 * them. A plain struct describes each set, a function turns it into bits up to the last cropping
 * field, and another adds the header, one later field and the NAL unit's ending. Keeping the bits
 * apart from the finished unit lets the tests compute how many bytes the parser needs and cut the
 * unit at each shorter length. MPEG headers are given as literal bytes, and BitReader is checked
 * against the same writer.
 */
#include "media/sequence_headers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/bit_reader.h"

namespace kadotag::media {
namespace {

// Collects bits with the highest first and hands itself back from each call, so that fields chain
// in the order they are stored.
class BitWriter {
 public:
  BitWriter& Bits(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits_.push_back((value >> i) & 1);
    return *this;
  }
  // Writes value + 1 in binary after as many zeros as it has bits below its leading one: 4 becomes
  // 5, or 101, written as 00101.
  BitWriter& Ue(uint64_t value) {
    int length = 0;
    while ((value + 1) >> (length + 1)) ++length;
    return Bits(0, length).Bits(value + 1, length + 1);
  }
  // Positive values take the odd codes, zero and negative ones the even: 3 becomes 5 and -3
  // becomes 6.
  BitWriter& Se(int64_t value) {
    return Ue(value > 0 ? 2 * value - 1 : -2 * value);
  }
  // Counts the bits of the fields alone, without stop bit, filler or escapes.
  std::size_t size() const { return bits_.size(); }
  // The bytes, with the stop bit and emulation prevention of a NAL unit.
  std::string Rbsp() const {
    // Works on a copy, so the writer's own bits and size stay as they were.
    std::vector<bool> bits = bits_;
    bits.push_back(true);
    while (bits.size() % 8) bits.push_back(false);
    std::string out;
    int zeros = 0;
    for (std::size_t i = 0; i < bits.size(); i += 8) {
      unsigned byte = 0;
      for (std::size_t j = 0; j < 8; ++j) byte = byte << 1 | bits[i + j];
      // Three zero bytes come out as 00 00 03 00. The count restarts at the escape, and the byte
      // itself is counted afterwards, so that last zero counts as the first of a new run.
      if (zeros >= 2 && byte <= 3) {
        out += '\3';
        zeros = 0;
      }
      zeros = byte == 0 ? zeros + 1 : 0;
      out += static_cast<char>(byte);
    }
    return out;
  }

 private:
  std::vector<bool> bits_;
};

// The cases fill these fields by position, so a new field belongs at the end, as level does. Both
// sizes are real counts of at least 1; H264Fields stores them less one.
struct H264 {
  unsigned profile = 100;
  unsigned chroma_format = 1;
  bool separate_planes = false;
  bool scaling_lists = false;
  unsigned order_type = 0;
  uint64_t width_mbs = 4;
  uint64_t height_units = 3;
  bool frames_only = true;
  std::vector<uint64_t> crop;  // left, right, top, bottom, when cropped
  unsigned level = 40;
};

// Must store the fields in the order H264SpsFrameSize reads them, and stop after the cropping: the
// size of the result tells how many bits the parser needs.
BitWriter H264Fields(const H264& sps) {
  BitWriter w;
  w.Bits(sps.profile, 8).Bits(0, 8).Bits(sps.level, 8).Ue(0);
  // Enough for the profiles used here: 66 goes without these fields, while 100, 122 and 244 have
  // them.
  if (sps.profile >= 100) {
    w.Ue(sps.chroma_format);
    if (sps.chroma_format == 3) w.Bits(sps.separate_planes, 1);
    w.Ue(2).Ue(2).Bits(0, 1).Bits(sps.scaling_lists, 1);
    if (sps.scaling_lists) {
      // A list given, one left out, one that ends early with a zero scale,
      // then the others left out.
      w.Bits(1, 1);
      // The deltas -1, 0, 1 repeat, so the scales run 7, 7, 8 and never reach 0; all sixteen codes
      // are read.
      for (int i = 0; i < 16; ++i) w.Se(i % 3 - 1);
      // The delta of -8 takes the starting scale of 8 to 0, so this list has a single code.
      w.Bits(0, 1).Bits(1, 1).Se(-8);
      for (int i = 3; i < (sps.chroma_format == 3 ? 12 : 8); ++i) w.Bits(0, 1);
    }
  }
  w.Ue(4).Ue(sps.order_type);
  if (sps.order_type == 0) w.Ue(4);
  // A flag, two offsets, then a cycle of two entries.
  if (sps.order_type == 1) w.Bits(0, 1).Se(-3).Se(5).Ue(2).Se(7).Se(-7);
  w.Ue(3).Bits(0, 1).Ue(sps.width_mbs - 1).Ue(sps.height_units - 1);
  w.Bits(sps.frames_only, 1);
  // Adaptive frame/field coding is stored only when fields are allowed.
  if (!sps.frames_only) w.Bits(1, 1);
  w.Bits(1, 1).Bits(!sps.crop.empty(), 1);
  for (const uint64_t edge : sps.crop) w.Ue(edge);
  return w;
}

// How many bytes of a NAL unit hold its header and the first bits of its
// payload, escapes counted.
std::size_t BytesHolding(const std::string& nal, std::size_t header,
                         std::size_t bits) {
  // Adds a byte at a time until enough unescaped bits are there; an escape byte adds to the length
  // but not to the bits. The unit must really hold that many bits, or the loop never ends.
  std::size_t length = header;
  while (UnescapeNalUnit(nal.substr(header, length - header)).size() * 8 <
         bits) {
    ++length;
  }
  return length;
}

std::string H264Nal(const H264& sps) {
  return "\x67" + H264Fields(sps).Bits(0, 1).Rbsp();  // no VUI
}

TEST(H264SpsFrameSize, CropsByChromaFormatAndCountsFields) {
  // Worked for 4:2:2: 45 * 16 = 720 less 4 * 2 is 712, and 30 * 16 = 480 less 3 is 477. For
  // monochrome fields: 3 * 16 * 2 = 96 less one unit of 2 rows is 94. The escape check after the
  // loop takes the last case by its index, 7, so a new case must not move it.
  const struct {
    const char* what;
    H264 sps;
    uint32_t width, height;
  } cases[] = {
      {"baseline, 1080 lines cropped from 1088",
       {66, 1, false, false, 2, 120, 68, true, {0, 0, 0, 4}},
       1920,
       1080},
      {"fields: map units are half a frame, cropping counts field rows",
       {100, 1, false, false, 0, 120, 34, false, {0, 0, 0, 2}},
       1920,
       1080},
      {"4:2:2 crops rows one by one",
       {122, 2, false, false, 0, 45, 30, true, {4, 0, 3, 0}},
       712,
       477},
      {"4:4:4 crops samples one by one",
       {244, 3, false, false, 0, 4, 3, true, {0, 5, 0, 3}},
       59,
       45},
      {"separate colour planes crop as monochrome",
       {244, 3, true, false, 0, 4, 3, false, {0, 5, 0, 3}},
       59,
       90},
      {"monochrome fields crop two rows a unit",
       {100, 0, false, false, 0, 4, 3, false, {0, 0, 0, 1}},
       64,
       94},
      {"scaling lists and a cycle of picture order",
       {100, 1, false, true, 1, 40, 23, true, {0, 0, 0, 4}},
       640,
       360},
      {"a width too large for a NAL unit without escapes",
       {100, 1, false, false, 0, 1u << 24, 1, true, {}},
       (1u << 24) * 16,
       16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = H264SpsFrameSize(H264Nal(c.sps));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  // The last case's long run of zeros must have been escaped.
  EXPECT_NE(H264Nal(cases[7].sps).find(std::string("\0\0\3", 3)),
            std::string::npos);
}

TEST(H264SpsFrameSize, RefusesWhatNoEncoderWrites) {
  // Shown to parse first, so that each refusal below comes from the one thing changed.
  H264 good{66, 1, false, false, 0, 4, 3, true, {0, 0, 0, 4}};
  ASSERT_TRUE(H264SpsFrameSize(H264Nal(good)));
  H264 cropped_away = good;
  // In 4:2:0 this takes (16 + 16) * 2 = 64 samples, the whole width of 4 macroblocks.
  cropped_away.crop = {16, 16, 0, 0};
  H264 bad_order = good;
  bad_order.order_type = 3;
  H264 bad_chroma = good;
  // Profile 66 stores no chroma format, so the bad one would not be written without this.
  bad_chroma.profile = 100;
  bad_chroma.chroma_format = 4;
  for (const auto& sps : {cropped_away, bad_order, bad_chroma}) {
    EXPECT_FALSE(H264SpsFrameSize(H264Nal(sps)));
  }
  // Not an SPS, or a NAL unit with its forbidden bit set.
  std::string nal = H264Nal(good);
  nal[0] = '\x68';
  EXPECT_FALSE(H264SpsFrameSize(nal));
  nal[0] = '\xE7';
  EXPECT_FALSE(H264SpsFrameSize(nal));
}

TEST(H264SpsFrameSize, NeedsEveryFieldUpToTheCropping) {
  // Between them the two sets take the optional paths: a picture order cycle and cropping in the
  // first; twelve scaling lists, the separate planes flag and fields in the second.
  for (const H264& sps :
       {H264{66, 1, false, false, 1, 4, 3, true, {1, 1, 1, 1}},
        H264{100, 3, false, true, 0, 4, 3, false, {}}}) {
    const std::string nal = H264Nal(sps);
    const std::size_t needed = BytesHolding(nal, 1, H264Fields(sps).size());
    ASSERT_LE(needed, nal.size());
    // The parser must not ask for anything after the cropping, so exactly these bytes are enough.
    EXPECT_TRUE(H264SpsFrameSize(nal.substr(0, needed)));
    // Starts at 0 to cover the empty unit too.
    for (std::size_t cut = 0; cut < needed; ++cut) {
      EXPECT_FALSE(H264SpsFrameSize(nal.substr(0, cut))) << cut;
    }
  }
}

struct Hevc {
  unsigned sub_layers = 0;  // beyond the first
  unsigned chroma_format = 1;
  bool separate_planes = false;
  uint64_t width = 64;
  uint64_t height = 48;
  std::vector<uint64_t> window;  // left, right, top, bottom, when given
};

BitWriter HevcFields(const Hevc& sps) {
  BitWriter w;
  w.Bits(0, 4).Bits(sps.sub_layers, 3).Bits(1, 1);
  // The general part: 8 + 32 + 48 bits of profile and 8 of level make the 96 that the parser
  // skips.
  w.Bits(1, 8).Bits(0x60000000, 32).Bits(0, 48).Bits(93, 8);
  // Each sub-layer has a level but only the odd ones a profile, so the parser has to follow each
  // flag on its own.
  for (unsigned i = 0; i < sps.sub_layers; ++i) w.Bits(i % 2, 1).Bits(1, 1);
  if (sps.sub_layers > 0) w.Bits(0, 2 * (8 - sps.sub_layers));
  for (unsigned i = 0; i < sps.sub_layers; ++i) {
    if (i % 2) w.Bits(1, 8).Bits(0, 32).Bits(0, 48);
    w.Bits(90, 8);
  }
  w.Ue(0).Ue(sps.chroma_format);
  if (sps.chroma_format == 3) w.Bits(sps.separate_planes, 1);
  w.Ue(sps.width).Ue(sps.height).Bits(!sps.window.empty(), 1);
  for (const uint64_t edge : sps.window) w.Ue(edge);
  return w;
}

std::string HevcNal(const Hevc& sps) {
  // 0x42 is type 33 moved up one bit. The code after the fields stands past the window, where the
  // parser no longer reads.
  return std::string("\x42\x01", 2) + HevcFields(sps).Ue(2).Rbsp();
}

TEST(HevcSpsFrameSize, CropsToTheConformanceWindow) {
  // In 4:2:2 the width loses (1 + 3) * 2 = 8 and the height 1 + 1 = 2; with separate planes the
  // width loses only 4.
  const struct {
    const char* what;
    Hevc sps;
    uint32_t width, height;
  } cases[] = {
      {"4:2:0, 1080 lines of 1088",
       {0, 1, false, 1920, 1088, {0, 0, 0, 4}},
       1920,
       1080},
      {"sub-layers with and without their profiles",
       {3, 1, false, 1280, 720, {}},
       1280,
       720},
      {"4:2:2 halves only the width",
       {6, 2, false, 48, 32, {1, 3, 1, 1}},
       40,
       30},
      {"separate colour planes", {0, 3, true, 48, 32, {1, 3, 1, 1}}, 44, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = HevcSpsFrameSize(HevcNal(c.sps));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  // Two sub-layers, the second with a profile, and a window: the cuts below fall into each of
  // these parts.
  const Hevc whole{2, 1, false, 48, 32, {1, 3, 1, 1}};
  const std::string nal = HevcNal(whole);
  const std::size_t needed = BytesHolding(nal, 2, HevcFields(whole).size());
  EXPECT_TRUE(HevcSpsFrameSize(nal.substr(0, needed)));
  for (std::size_t cut = 0; cut < needed; ++cut) {
    EXPECT_FALSE(HevcSpsFrameSize(nal.substr(0, cut))) << cut;
  }
  // A width of 0, a window that takes (12 + 12) * 2 = 48 of 48 samples, and seven sub-layers where
  // six is the limit.
  EXPECT_FALSE(HevcSpsFrameSize(HevcNal({0, 1, false, 0, 32, {}})));
  EXPECT_FALSE(
      HevcSpsFrameSize(HevcNal({0, 1, false, 48, 32, {12, 12, 0, 0}})));
  EXPECT_FALSE(HevcSpsFrameSize(HevcNal({7, 1, false, 48, 32, {}})));
}

TEST(MpegSequenceFrameSize, TakesTheExtensionsHighBits) {
  const std::string header("\x16\x01\x20\x13\xFF\xFF\xE0\x18", 8);  // 352x288
  const auto mpeg1 = MpegSequenceFrameSize(header, "");
  ASSERT_TRUE(mpeg1);
  EXPECT_EQ(mpeg1->width, 352u);
  EXPECT_EQ(mpeg1->height, 288u);
  // Width 0x800 and height 0x400 above the header's 12 bits.
  const std::string extension("\x14\x8B\x20\x00", 4);
  ASSERT_TRUE(IsMpegSequenceExtension(extension));
  // After 15 skipped bits the width's high bits are 10, the last bit of 0x8B and the first of
  // 0x20, so 2 << 12 = 0x2000 is added; the height's are 01 and add 0x1000.
  const auto mpeg2 = MpegSequenceFrameSize(header, extension);
  ASSERT_TRUE(mpeg2);
  EXPECT_EQ(mpeg2->width, 0x2000u + 352);
  EXPECT_EQ(mpeg2->height, 0x1000u + 288);
  EXPECT_FALSE(IsMpegSequenceExtension("\x23"));  // a display extension
  // Two bytes hold the width but only four bits of the height.
  EXPECT_FALSE(MpegSequenceFrameSize(header.substr(0, 2), ""));
  EXPECT_FALSE(MpegSequenceFrameSize(std::string("\0\0\0\0", 4), ""));
  // One byte is enough to tell the extension's ID but ends before its size bits.
  EXPECT_FALSE(MpegSequenceFrameSize(header, "\x14"));
}

TEST(BitReader, ReadsGolombCodesAndStopsAtTheEnd) {
  BitWriter w;
  // The last value is the largest whose code has 31 leading zeros. They start at bit 37, so bytes
  // 5 to 7 are zero and the third needs an escape, which is why the bytes are unescaped before
  // reading.
  w.Ue(0).Ue(1).Ue(254).Se(-3).Se(3).Bits(0x5A, 8).Ue(0xFFFFFFFE);
  const std::string rbsp = UnescapeNalUnit(w.Rbsp());
  BitReader bits(rbsp);
  EXPECT_EQ(bits.UnsignedGolomb(), 0u);
  EXPECT_EQ(bits.UnsignedGolomb(), 1u);
  EXPECT_EQ(bits.UnsignedGolomb(), 254u);
  EXPECT_EQ(bits.SignedGolomb(), -3);
  EXPECT_EQ(bits.SignedGolomb(), 3);
  EXPECT_EQ(bits.Bits(8), 0x5Au);
  EXPECT_EQ(bits.UnsignedGolomb(), 0xFFFFFFFEu);
  EXPECT_TRUE(bits.Flag());  // the stop bit
  // Only three filler bits are left after the stop bit.
  EXPECT_FALSE(bits.Bits(8));
  // A code of more than 32 bits.
  const std::string long_code = std::string(5, '\0') + "\xFF";
  BitReader too_long(long_code);
  EXPECT_FALSE(too_long.UnsignedGolomb());
  // Of two 03 bytes after two zeros only the first is an escape; one that ends the unit is dropped
  // as well.
  EXPECT_EQ(UnescapeNalUnit(std::string("\0\0\3\3\0\0\3", 7)),
            std::string("\0\0\3\0\0", 5));
}

}  // namespace
}  // namespace kadotag::media
