/*
 * Looks up texts through Translate and compares them byte for byte with the Japanese catalogue's.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace kadotag::platform {
namespace {

// The unit tests run in Japanese (unit_test_language.cpp).
TEST(Translate, GivesTheCataloguesTextOrTheEnglishItself) {
  EXPECT_STREQ(Translate("Report"), "報告");
  // gettext finds an entry only by its whole text, so the line break must match too.
  EXPECT_STREQ(Translate("The file cannot be opened.\n"
                         "It may not be an AVI file."),
               "ファイルを開くことが出来ません。\n"
               "AVIファイルではない可能性があります。");
  EXPECT_STREQ(Translate("Not in any catalogue"), "Not in any catalogue");
}

}  // namespace
}  // namespace kadotag::platform
