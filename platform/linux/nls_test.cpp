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
  EXPECT_EQ(paths, (std::vector<std::string>{"/x/a", "/x/A.avi", "/x/a.avi",
                                             "/x/B.avi", "/x/b.avi"}));
  EXPECT_EQ(ComparePaths("/x/a.avi", "/x/a.avi"), 0);
  EXPECT_NE(ComparePaths("/x/a.avi", "/x/A.avi"), 0);
}

TEST(ForDisplay, EscapesWhatCouldDriveTheTerminalOrDisguiseAName) {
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

TEST(LowerAnsi, LowersAsciiLettersOnly) {
  std::string text = "CLIP.AVI\xC3\x89";
  LowerAnsi(text);
  EXPECT_EQ(text, "clip.avi\xC3\x89");
}

}  // namespace
}  // namespace kadotag::platform
