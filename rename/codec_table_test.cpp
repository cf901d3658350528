/*
 * Checks how table text is split into lines and how a name is picked from them. The parser cases
 * compare whole tables, so order and repeated lines count too; the lookup cases run against one
 * table with near-equal keys.
 */
#include "rename/codec_table.h"

#include <gtest/gtest.h>

namespace kadotag {
namespace {

TEST(ParseCodecTable, SplitsLinesAndDropsCommentsAndEmptyLines) {
  struct Case {
    std::string_view text;
    CodecTable expected;
  } cases[] = {
      {"", {}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\n\rb\r\n", {"a", "b"}},  // LF CR: an empty line between
      {"a\r\n\r\n\nb\n", {"a", "b"}},
      {std::string_view("a\nb\0c\nd", 7), {"a", "b"}},
      {"#x\n #y\n\t#z\n   \n", {" #y", "\t#z", "   "}},
      {"\xEF\xBB\xBFXVID\tx", {"\xEF\xBB\xBFXVID\tx"}},
      {"b\na\nb\n", {"b", "a", "b"}},
  };
  // The case with a NUL passes its length, 7, because a plain literal would end at the NUL before
  // the parser saw it.
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCodecTable(c.text), c.expected) << c.text;
  }
}

TEST(LookUpCodecName, FirstExactKeyWins) {
  const CodecTable table = {
      "xvid\tlower",  "XVID \tblank", "XVID\tfirst\tand tab",
      "XVID\tsecond", "no tab here",  "\tafter tab",
      "DIVX\t"};
  struct Case {
    std::string_view fourcc, name;
  } cases[] = {
      {"XVID", "first\tand tab"}, {"xvid", "lower"}, {"XVID ", "blank"},
      {"", "no tab here"},        {"DIVX", ""},      {"H264", "unknown"},
      {"\x01", "unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookUpCodecName(table, c.fourcc), c.name) << c.fourcc;
  }
  // Both lines have the empty key, so the first one wins.
  EXPECT_EQ(LookUpCodecName({"\tafter tab", "no tab"}, ""), "after tab");
  EXPECT_EQ(LookUpCodecName({}, ""), "unknown");
}

}  // namespace
}  // namespace kadotag
