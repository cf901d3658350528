/*
 * Checks path order, display escaping and lower-casing with fixed inputs and expected outputs. The
 * ForDisplay tests look from both sides: what could mislead a reader must come out escaped, and
 * its visible neighbours must come out unchanged. Utf8 builds the input for characters that are
 * listed by code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/text.h"

namespace kadotag::platform {
namespace {

TEST(ComparePaths, IgnoresCaseForOrderButKeepsCaseTwinsApart) {
  std::vector<std::string> paths = {"/x/b.avi", "/x/A.avi", "/x/a.avi",
                                    "/x/B.avi", "/x/a"};
  std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
    return ComparePaths(a, b) < 0;
  });
  // "/x/a" comes first as the shorter of two paths that are otherwise equal. "A" stands before "a"
  // because case twins fall back to byte order, 0x41 before 0x61.
  EXPECT_EQ(paths, (std::vector<std::string>{"/x/a", "/x/A.avi", "/x/a.avi",
                                             "/x/B.avi", "/x/b.avi"}));
  EXPECT_EQ(ComparePaths("/x/a.avi", "/x/a.avi"), 0);
  // A result of 0 here would make two different files count as one path.
  EXPECT_NE(ComparePaths("/x/a.avi", "/x/A.avi"), 0);
}

TEST(ForDisplay, EscapesWhatCouldDriveTheTerminalOrDisguiseAName) {
  // Bytes that form no valid sequence are escaped one at a time: in "bad\xff\xc3" the 0xC3 would
  // start a pair, but nothing follows it. The overlong form decodes to 0x2F, below the 0x800 that
  // three bytes must reach, so its bytes are escaped too.
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"plain ソ.avi\t", "plain ソ.avi\t"},
      {"a\x1b[2Jb", "a\\x1B[2Jb"},
      {"line\nbreak\r\x07\x7f", "line\\x0Abreak\\x0D\\x07\\x7F"},
      {"bad\xff\xc3", "bad\\xFF\\xC3"},
      {"\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m"},                    // C1 CSI
      {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},  // overlong
      // Escapes stay one-to-one: ESC and the text of its escape differ.
      {"a\\x1Bb\\", "a\\\\x1Bb\\\\"},
      // Reordering and invisible characters can disguise a name.
      {"clip\u202Eiva.exe", "clip\\u202Eiva.exe"},
      {"a\u200Bb\u200Ec\u061Cd\u2066e\u2069f",
       "a\\u200Bb\\u200Ec\\u061Cd\\u2066e\\u2069f"},
      {"\uFEFFx\u2028y\u2029", "\\uFEFFx\\u2028y\\u2029"},
      {"\u2010-\u2030", "\u2010-\u2030"},  // their neighbours show as they are
  };
  for (const Case& c : cases) EXPECT_EQ(ForDisplay(c.bytes), c.shown);
}

// Encodes one character and checks nothing, so the caller must pass a valid code. For 0xE9 the
// lead is 0xC0 | 3 = 0xC3 and the last byte 0x80 | 0x29 = 0xA9.
std::string Utf8(char32_t code) {
  std::string s;
  if (code < 0x80) {
    s += static_cast<char>(code);
  } else if (code < 0x800) {
    s += static_cast<char>(0xC0 | code >> 6);
  } else if (code < 0x10000) {
    s += static_cast<char>(0xE0 | code >> 12);
  } else {
    s += static_cast<char>(0xF0 | code >> 18);
    s += static_cast<char>(0x80 | (code >> 12 & 0x3F));
  }
  // The two trailing bytes are shared by the longer forms: three- and four-byte ones take both, a
  // two-byte one only the last.
  if (code >= 0x800) s += static_cast<char>(0x80 | (code >> 6 & 0x3F));
  if (code >= 0x80) s += static_cast<char>(0x80 | (code & 0x3F));
  return s;
}

// Ignorable, format and blank-looking characters, at the edges of their
// ranges: clip.avi and clip<U+E0041>.avi must not look alike.
TEST(ForDisplay, EscapesEveryInvisibleCharacter) {
  struct Case {
    char32_t code;
    const char* shown;
  } cases[] = {
      {0x00AD, "\\u00AD"},      {0x034F, "\\u034F"},
      {0x115F, "\\u115F"},      {0x180E, "\\u180E"},
      {0x2065, "\\u2065"},      {0x206A, "\\u206A"},
      {0x206F, "\\u206F"},      {0x2800, "\\u2800"},
      {0x3164, "\\u3164"},      {0xFE00, "\\uFE00"},
      {0xFE0F, "\\uFE0F"},      {0xFFF9, "\\uFFF9"},
      {0xFFFB, "\\uFFFB"},      {0x1D173, "\\U0001D173"},
      {0x1D17A, "\\U0001D17A"}, {0xE0000, "\\U000E0000"},
      {0xE0041, "\\U000E0041"}, {0xE007F, "\\U000E007F"},
      {0xE0100, "\\U000E0100"}, {0x0600, "\\u0600"},
  };
  for (const Case& c : cases) {
    // The plain text on both sides shows that the escape takes up just the bytes of its own
    // character.
    EXPECT_EQ(ForDisplay("clip" + Utf8(c.code) + ".avi"),
              std::string("clip") + c.shown + ".avi")
        << std::hex << static_cast<unsigned>(c.code);
  }
  // Their visible neighbours, and letters of other scripts, stay as they are.
  for (const char32_t code :
       {0x00ACu, 0x00AEu, 0x034Eu, 0x2801u, 0x3163u, 0xFE10u, 0xFFFCu, 0x1D172u,
        0xE1000u, 0x1F600u, 0x00E9u, 0x0627u}) {
    EXPECT_EQ(ForDisplay(Utf8(code)), Utf8(code))
        << std::hex << static_cast<unsigned>(code);
  }
}

TEST(LowerAnsi, LowersAsciiLettersOnly) {
  // The last two bytes are a capital E with acute in UTF-8. They must stay as they are, since
  // changing single bytes above 0x7F could break a sequence.
  std::string text = "CLIP.AVI\xC3\x89";
  LowerAnsi(text);
  EXPECT_EQ(text, "clip.avi\xC3\x89");
}

}  // namespace
}  // namespace kadotag::platform
