#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace kadotag::platform {
namespace {

// The unit tests read the program's texts in Japanese, from the catalogues
// that the build copies beside them, as the Windows build has them always.
// Set before main, so before the first text is looked up.
const bool kJapanese = [] {
  ::setenv("LANGUAGE", "ja", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  return true;
}();

TEST(Translate, GivesTheCataloguesTextOrTheEnglishItself) {
  ASSERT_TRUE(kJapanese);
  EXPECT_STREQ(Translate("Report"), "報告");
  EXPECT_STREQ(Translate("The file cannot be opened.\n"
                         "It may not be an AVI file."),
               "ファイルを開くことが出来ません。\n"
               "AVIファイルではない可能性があります。");
  EXPECT_STREQ(Translate("Not in any catalogue"), "Not in any catalogue");
}

}  // namespace
}  // namespace kadotag::platform
