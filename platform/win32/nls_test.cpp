// Order and lower-casing by the system's national-language services.
#include <gtest/gtest.h>

#include <vector>

#include "platform/process.h"
#include "platform/text.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(Win32Nls, ComparesPathsIgnoringCase) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"C:\\v\\a.avi", "C:\\v\\B.avi", -1},
      {"C:\\v\\B.avi", "C:\\v\\a.avi", 1},
      {"C:\\v\\Clip.AVI", "c:\\V\\clip.avi", 0},
      {"C:\\v\\a.avi", "C:\\v\\a.avi.bak", -1},
      {"C:\\v\\a", "C:\\v\\a b", -1},
      {"", "", 0},
      {"", "a", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(ComparePaths(c.a, c.b)), c.order) << c.a << " | " << c.b;
    EXPECT_EQ(Sign(ComparePaths(c.b, c.a)), -c.order) << c.a << " | " << c.b;
  }
  // The whole texts count, bytes after a zero byte too.
  EXPECT_LT(
      ComparePaths(std::string_view("a\0a", 3), std::string_view("a\0b", 3)),
      0);
}

TEST(Win32Nls, LowersAsciiLetters) {
  std::string text = "CLIP.AVI .Avi 09[]";
  LowerAnsi(text);
  EXPECT_EQ(text, "clip.avi .avi 09[]");
  std::string empty;
  LowerAnsi(empty);
  EXPECT_EQ(empty, "");
}

TEST(Win32Nls, DoubleByteCharactersUnderCodePage932) {
  if (::GetACP() != 932) GTEST_SKIP() << "ANSI code page " << ::GetACP();
  const PathSyntax syntax = SystemPathSyntax();
  EXPECT_TRUE(syntax.IsLead('\x83'));
  EXPECT_TRUE(syntax.IsLead('\xE0'));
  EXPECT_FALSE(syntax.IsLead('\\'));
  EXPECT_FALSE(syntax.IsLead('A'));
  EXPECT_FALSE(syntax.IsLead('\xA0'));
  // "ソ" ends in a backslash byte: the folder part ends before the name.
  EXPECT_EQ(FolderPart(syntax, "C:\\\x83\x5C\\a.avi"), "C:\\\x83\x5C\\");
  EXPECT_FALSE(EndsInDelimiter(syntax, "C:\\\x83\x5C"));

  // "ア" (0x83 0x41) keeps its second byte, which looks like an "A".
  std::string text = "\x83\x41.AVI";
  LowerAnsi(text);
  EXPECT_EQ(text, "\x83\x41.avi");
}

TEST(Win32Nls, NoLeadBytesWithoutDoubleByteSupport) {
  if (::GetSystemMetrics(SM_DBCSENABLED) != 0) GTEST_SKIP();
  const PathSyntax syntax = SystemPathSyntax();
  for (int c = 0; c < 256; ++c)
    EXPECT_FALSE(syntax.IsLead(static_cast<char>(c)));
  EXPECT_TRUE(EndsInDelimiter(syntax, "C:\\\x83\x5C"));
}

}  // namespace
}  // namespace kadotag::platform
