/*
 * Checks the composed names and texts against literal results, under Windows rules with code page
 * 932 and under POSIX rules, and then how a FourCC is read from raw bytes.
 */
#include "rename/proposal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "media/bitmap_info_header.h"

namespace kadotag {
namespace {

// Its second byte, 5C, is also the backslash, so code that looks at single bytes would split a
// path or a name in the middle of this character.
const std::string kSo = "\x83\x5C";  // "ソ" in code page 932

PathSyntax Cp932() {
  PathSyntax syntax = WindowsPathSyntax();
  AddCp932LeadBytes(syntax);
  return syntax;
}

// avi is left at its default, true, so ".AVI" becomes ".avi" and a file without an extension gains
// one. A file named just ".avi" has an empty base name.
TEST(Proposal, NewNameKeepsTheBaseAndEndsInTheSuffix) {
  const PathSyntax windows = Cp932();
  struct Case {
    std::string path, new_name;
  } cases[] = {
      {"D:\\Clips\\beach.avi", "beach(640x480 XviD).avi"},
      {"D:\\Clips\\a.b.AVI", "a.b(640x480 XviD).avi"},
      {"D:\\Clips\\noext", "noext(640x480 XviD).avi"},
      {"D:\\Clips\\.avi", "(640x480 XviD).avi"},
      {"D:\\Clips.x\\clip", "clip(640x480 XviD).avi"},
      {"D:\\" + kSo + "\\" + kSo + ".avi", kSo + "(640x480 XviD).avi"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NewFileName(windows, c.path, 640, 480, "XviD"), c.new_name);
  }
  EXPECT_EQ(TargetPath(windows, "D:\\" + kSo + "\\x.avi", "y.avi"),
            "D:\\" + kSo + "\\y.avi");
  // Numbers go in unchecked, the negative and the largest alike, and an empty codec name still
  // leaves the blank before the bracket.
  EXPECT_EQ(NewFileName(windows, "D:\\x.avi", -1, 2147483647, ""),
            "x(-1x2147483647 ).avi");
}

// Other kinds of video keep the extension they came with, as it is written;
// only the file's own name counts, never its folders'.
TEST(Proposal, NonAviNewNameKeepsItsOwnExtension) {
  const PathSyntax posix = PosixPathSyntax();
  struct Case {
    std::string path, new_name;
  } cases[] = {
      {"/v/clip.MP4", "clip(1920x1080 H.264).MP4"},
      {"/v/a.b.mkv", "a.b(1920x1080 H.264).mkv"},
      {"/v/clip.avi", "clip(1920x1080 H.264).avi"},
      {"/v/noext", "noext(1920x1080 H.264)"},
      {"/v/.webm", "(1920x1080 H.264).webm"},
      {"/v/.hidden.d/clip", "clip(1920x1080 H.264)"},
      {"/v/clip.", "clip(1920x1080 H.264)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NewFileName(posix, c.path, 1920, 1080, "H.264", false),
              c.new_name)
        << c.path;
  }
  // With avi true the file's own extension gives way, even for an MP4 name.
  EXPECT_EQ(NewFileName(posix, "/v/clip.MP4", 1920, 1080, "H.264", true),
            "clip(1920x1080 H.264).avi");
}

TEST(Proposal, CodecNameBytesAFileNameCannotHoldBecomeUnderscores) {
  const PathSyntax windows = Cp932();
  EXPECT_EQ(NameSafeCodecName(windows, "a\\b/c:d*e?f\"g<h>i|j\x01k\tl"),
            "a_b_c_d_e_f_g_h_i_j_k_l");
  // The second byte of a double-byte character is no backslash.
  EXPECT_EQ(NameSafeCodecName(windows, kSo + "\\"), kSo + "_");
  // "/" and ":" lie below 0x40, so they can't be second bytes and are replaced even after a lead
  // byte; the lone lead byte at the end stays.
  EXPECT_EQ(NameSafeCodecName(windows, "\x83/\x83:\x83"), "\x83_\x83_\x83");
  EXPECT_EQ(NameSafeCodecName(PosixPathSyntax(), "a/b\\c:\t"), "a_b\\c:\t");
}

// The expected texts are Japanese, so they hold only where platform::Translate gives that
// language.
TEST(Proposal, TextsReadAsTheUserSeesThem) {
  EXPECT_EQ(InformationLine(640, 480, "", "unknown"),
            "画面サイズ：640 x 480 ／ Codec： (unknown)");
  EXPECT_EQ(InformationLine(64, 48, "XVID", "XviD"),
            "画面サイズ：64 x 48 ／ Codec：XVID (XviD)");
  EXPECT_EQ(ProposalText("D:\\a.avi", "info", "a(1x1 x).avi"),
            "D:\\a.avi\n\ninfo\n\na(1x1 x).avi\n\n"
            "上記のファイル名に、リネームしますか？");
  EXPECT_EQ(ProposalCaption(1, 3), "Kadotag (1/3)");
}

TEST(FourccText, BytesInMemoryOrderUpToTheFirstZero) {
  using std::string_view_literals::operator""sv;
  // The sv suffix keeps the length of each literal; without it the text would end at its first
  // zero byte.
  const std::pair<std::string_view, std::string> cases[] = {
      {"XVID"sv, "XVID"}, {"\0\0\0\0"sv, ""}, {"\x01\0\0\0"sv, "\x01"},
      {"DIB "sv, "DIB "}, {"a\0bc"sv, "a"},   {"XVIDDIVX"sv, "XVID"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(media::FourccText(bytes), text);
  }
  // A BITMAPINFOHEADER's FourCC is its biCompression.
  std::string header(media::kBitmapInfoHeaderBytes, '\0');
  // Fills bytes 12 to 19, so biCompression, at 16, holds XVID; a read four bytes too early would
  // give H264 instead.
  header.replace(12, 8, "H264XVID");
  EXPECT_EQ(media::CompressionFourcc(header), "XVID");
}

}  // namespace
}  // namespace kadotag
