/*
 * Builds small AVI files as byte strings and checks what ParseAviHeader makes of them. The helpers
 * nest as the format does: each wraps the finished bytes of the level inside it, so the size
 * fields come out right unless a case breaks them on purpose. The tests go from files that must
 * parse, through files that must be refused, to headers that parse without a usable video format.
 * The last test reads real files from KADOTAG_TEST_DATA.
 */
#include "media/riff_avi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/bytes.h"

namespace kadotag::media {
namespace {

// The size field counts the data alone, neither the eight bytes of ID and size nor the padding:
// "frame" gives a size of 5, its five bytes and one zero byte.
std::string Chunk(std::string_view id, std::string_view data) {
  std::string chunk = std::string(id) +
                      Le32(static_cast<uint32_t>(data.size())) +
                      std::string(data);
  if (data.size() % 2) chunk += '\0';
  return chunk;
}

// The list type is part of the data, so it adds four to the size.
std::string List(std::string_view type, std::string_view body) {
  return Chunk("LIST", std::string(type) + std::string(body));
}

// Width lies at offset 32 and height at 36 of the 56 bytes; the zeros around them only keep the
// places.
std::string Avih(uint32_t width, uint32_t height) {
  return Chunk("avih", std::string(32, '\0') + Le32(width) + Le32(height) +
                           std::string(16, '\0'));
}

// The FourCC lands at offset 16, where FourccOf looks for it. The size field inside stays 40
// whatever size says; only the chunk around it grows or shrinks.
std::string Format(std::string_view fourcc, std::size_t size = 40) {
  std::string format = Le32(40) + std::string(12, '\0') + std::string(fourcc);
  format.resize(size, '\x7e');
  return format;
}

std::string Strl(std::string_view type, std::string_view format) {
  return List("strl", Chunk("strh", std::string(type) + std::string(52, '\0')) +
                          Chunk("strf", format));
}

// A size_field of 0 asks for the true size: the body and the four bytes of "AVI ".
std::string Riff(std::string_view body, uint32_t size_field = 0) {
  return "RIFF" + Le32(size_field ? size_field : body.size() + 4) + "AVI " +
         std::string(body);
}

std::string Movi() { return List("movi", Chunk("00dc", "frame")); }

// substr throws when the format is shorter than 16 bytes, so a caller checks the header first.
std::string FourccOf(const AviHeader& header) {
  return header.video_format.substr(16, 4);
}

TEST(ReadAviHeader, FindsTheFirstVideoStreamsFormat) {
  const std::string audio = Strl("auds", std::string(18, 'a'));
  // The 101 bytes of JUNK are an odd count: a parser that forgot the padding byte would look for
  // hdrl one byte early.
  struct Case {
    const char* what;
    std::string file;
    std::string fourcc;
  } cases[] = {
      {"plain",
       Riff(List("hdrl", Avih(640, 480) + Strl("vids", Format("XVID"))) +
            Movi()),
       "XVID"},
      {"audio first",
       Riff(
           List("hdrl", Avih(640, 480) + audio + Strl("vids", Format("DX50")))),
       "DX50"},
      {"two videos",
       Riff(List("hdrl", Avih(640, 480) + Strl("vids", Format("AAAA")) +
                             Strl("vids", Format("BBBB")))),
       "AAAA"},
      {"long format",
       Riff(List("hdrl", Avih(640, 480) + Strl("vids", Format("RLE ", 1064)))),
       "RLE "},
      {"JUNK before and inside hdrl",
       Riff(Chunk("JUNK", std::string(101, '\0')) +
            List("hdrl", Chunk("JUNK", "x") + Avih(640, 480) +
                             Strl("vids", Format("MJPG")))),
       "MJPG"},
      // Over 4 GiB the RIFF size no longer tells the truth.
      {"lying RIFF size",
       Riff(List("hdrl", Avih(640, 480) + Strl("vids", Format("H264"))),
            0xFFFFFFF0u),
       "H264"},
  };
  for (const Case& c : cases) {
    const auto header = ParseAviHeader(c.file);
    ASSERT_TRUE(header) << c.what;
    EXPECT_EQ(header->width, 640u) << c.what;
    EXPECT_EQ(header->height, 480u) << c.what;
    ASSERT_TRUE(header->has_video) << c.what;
    // The strf of 1064 bytes must come back cut to the same 40 as the others.
    ASSERT_EQ(header->video_format.size(), kBitmapInfoHeaderBytes) << c.what;
    EXPECT_EQ(FourccOf(*header), c.fourcc) << c.what;
  }
}

TEST(ReadAviHeader, RefusesWhatIsNoCompleteHeader) {
  const std::string hdrl =
      List("hdrl", Avih(640, 480) + Strl("vids", Format("XVID")));
  // Bytes 0 to 3 hold "RIFF", 4 to 7 the size, 8 to 11 "AVI "; the cases below cut and swap at
  // these offsets.
  const std::string good = Riff(hdrl);
  // The last case claims 0xFFFFFFFF bytes of JUNK with hdrl right behind the size field. Rounded
  // up to even in 32 bits, that size would wrap to 0 and hdrl would be found after all.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"not RIFF", "RIFX" + good.substr(4)},
      {"not AVI", good.substr(0, 8) + "WAVE" + good.substr(12)},
      {"truncated hdrl", good.substr(0, good.size() - 10)},
      {"no avih", Riff(List("hdrl", Strl("vids", Format("XVID"))))},
      {"short avih", Riff(List("hdrl", Chunk("avih", std::string(36, '\0'))))},
      {"movi before hdrl", Riff(Movi() + hdrl)},
      {"hdrl size beyond the limit",
       Riff("LIST" + Le32(0x7FFFFFF0u) + "hdrl" + Avih(1, 1))},
      {"junk size beyond the limit",
       Riff(Chunk("JUNK", "").substr(0, 4) + Le32(0xFFFFFFFFu) + hdrl)},
  };
  for (const Case& c : cases) EXPECT_FALSE(ParseAviHeader(c.file)) << c.what;
}

TEST(ReadAviHeader, VideoWithoutAUsableFormat) {
  // The stream is there, its format is not: opening works, reading fails.
  const auto no_strf = ParseAviHeader(Riff(
      List("hdrl",
           Avih(1, 1) +
               List("strl", Chunk("strh", "vids" + std::string(52, '\0'))))));
  ASSERT_TRUE(no_strf);
  EXPECT_TRUE(no_strf->has_video);
  EXPECT_TRUE(no_strf->video_format.empty());

  const auto short_strf = ParseAviHeader(
      Riff(List("hdrl", Avih(1, 1) + Strl("vids", Format("XVID", 39)))));
  ASSERT_TRUE(short_strf);
  // A short format is handed out as it is, neither dropped nor filled up.
  EXPECT_EQ(short_strf->video_format.size(), 39u);

  const auto audio_only = ParseAviHeader(
      Riff(List("hdrl", Avih(1, 1) + Strl("auds", std::string(18, 'a')))));
  ASSERT_TRUE(audio_only);
  EXPECT_FALSE(audio_only->has_video);

  // A strf whose size runs past its list is not taken.
  std::string lying = Strl("vids", Format("XVID"));
  // Steps over the four bytes of the ID and overwrites the size in place, so the lists around it
  // keep their true sizes and only strf lies.
  lying.replace(lying.find("strf") + 4, 4, Le32(4000));
  const auto cut = ParseAviHeader(Riff(List("hdrl", Avih(1, 1) + lying)));
  ASSERT_TRUE(cut);
  EXPECT_TRUE(cut->video_format.empty());
}

TEST(ReadAviHeader, ReadsFilesThatFfmpegWrote) {
  struct Case {
    const char* file;
    uint32_t width, height;
    bool video;
    std::string fourcc;
  } cases[] = {
      {"xvid_64x48.avi", 64, 48, true, "XVID"},
      {"mjpeg_48x32.avi", 48, 32, true, "MJPG"},
      {"rgb_32x24.avi", 32, 24, true, std::string(4, '\0')},
      {"pal8_32x24.avi", 32, 24, true, std::string(4, '\0')},
      {"audio_first_16x16.avi", 16, 16, true, "DX50"},
      {"audio_only.avi", 0, 0, false, ""},
  };
  for (const Case& c : cases) {
    // Binary mode keeps Windows from translating line ends inside the data.
    std::ifstream in(std::string(KADOTAG_TEST_DATA) + "/" + c.file,
                     std::ios::binary);
    // A file that can't be opened leaves this empty, which ParseAviHeader refuses, so the
    // assertion below fails and names the file.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto header = ParseAviHeader(bytes);
    ASSERT_TRUE(header) << c.file;
    EXPECT_EQ(header->width, c.width) << c.file;
    EXPECT_EQ(header->height, c.height) << c.file;
    ASSERT_EQ(header->has_video, c.video) << c.file;
    if (c.video) {
      EXPECT_EQ(FourccOf(*header), c.fourcc) << c.file;
    }
    // The palettized format is longer than 40 bytes.
    if (c.file == std::string_view("pal8_32x24.avi")) {
      EXPECT_GT(header->video_format_size, 40u);
    }
  }
}

}  // namespace
}  // namespace kadotag::media
