// Names between Unicode and the ANSI code page, under both code pages of
// the tests.
#include "platform/win32/ansi_names.h"

#include <gtest/gtest.h>

#include "platform/text.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {
namespace {

TEST(Win32AnsiNames, EachCharacterConvertsExactlyOrStandsIn) {
  const bool japanese = ::GetACP() == 932;
  if (!japanese && ::GetACP() != 1252) {
    GTEST_SKIP() << "ANSI code page " << ::GetACP();
  }
  struct Case {
    const wchar_t* text;
    std::string western, japanese;
  } cases[] = {
      {L"Z:\\v\\a b.avi", "Z:\\v\\a b.avi", "Z:\\v\\a b.avi"},
      {L"*?.avi", "*?.avi", "*?.avi"},  // typed wildcards stay
      {L"\uD55C.avi", "|.avi", "|.avi"},
      // No best fit: "e" is another file's name.
      {L"\u00E9.avi", "\xE9.avi", "|.avi"},
      {L"\u30BD", "|", "\x83\x5C"},
      // A character beyond the first plane is one character.
      {L"a\U0001F600b", "a|b", "a|b"},
      {L"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrictAnsi(c.text), japanese ? c.japanese : c.western);
  }
  EXPECT_EQ(Wide("Z:\\v\\a.avi"), L"Z:\\v\\a.avi");
}

TEST(Win32AnsiNames, StandInIsFoundAndShownOnlyAsACharacterOfItsOwn) {
  EXPECT_TRUE(HoldsStandIn("Z:\\v\\|.avi"));
  EXPECT_FALSE(HoldsStandIn("Z:\\v\\a.avi"));
  EXPECT_EQ(ForDisplay("Z:\\v\\|.avi"), "Z:\\v\\?.avi");
  if (::GetACP() != 932) return;
  // "ポ" is 0x83 0x7C: its second byte is no stand-in.
  EXPECT_FALSE(HoldsStandIn("Z:\\\x83\x7C.avi"));
  EXPECT_EQ(ForDisplay("\x83\x7C|"), "\x83\x7C?");
}

}  // namespace
}  // namespace kadotag::platform
