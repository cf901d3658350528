#include "base/command_line.h"

#include <gtest/gtest.h>

namespace kadotag {
namespace {

using Args = std::vector<std::string>;

TEST(SplitArguments, FollowsTheShellsQuotingRules) {
  struct Case {
    std::string_view line;
    Args expected;
  } cases[] = {
      {"kadotag.exe", {}},
      {"", {}},
      {"kadotag.exe   \"\"  \"\" \t", {}},
      {"\"C:\\Program Files\\kadotag.exe\" D:\\CLIPS", {"D:\\CLIPS"}},
      {"k \"D:\\Video clips\\a b.avi\" E:\\x",
       {"D:\\Video clips\\a b.avi", "E:\\x"}},
      // Runs and plain stretches join; an unclosed run ends at the end.
      {"k ab\"c d\"e\"f g", {"abc def g"}},
      // A pair of quotes before a token is skipped, inside one it is empty.
      {"k \"\"x a\"\"b", {"x", "ab"}},
      // Any byte from 0x01 to 0x20 separates; NUL ends the text.
      {std::string_view("k a\x01"
                        "b\x1f"
                        "c\0d",
                        10),
       {"a", "b", "c"}},
      // Shift-JIS bytes (0x83 0x5C) stay inside their token.
      {"k D:\\\x83\x5C\\x.avi", {"D:\\\x83\x5C\\x.avi"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitArguments(c.line), c.expected) << c.line;
  }
}

TEST(SplitArguments, KeepsATokenOfAnyLength) {
  const std::string long_token(10000, 'x');
  EXPECT_EQ(SplitArguments("k " + long_token + " y"), (Args{long_token, "y"}));
}

}  // namespace
}  // namespace kadotag
