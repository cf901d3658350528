#include "base/fill_in.h"

#include <gtest/gtest.h>

namespace kadotag {
namespace {

TEST(FillIn, PutsTheValuesInOrderAndNeverReadsThemForPlaces) {
  EXPECT_EQ(FillIn("%s x %s (%s)", {"640", "480", "%s%"}), "640 x 480 (%s%)");
  EXPECT_EQ(FillIn("100% %d %s", {"a", "b"}), "100% %d a");
  EXPECT_EQ(FillIn("%s and %s", {"one"}), "one and %s");
  EXPECT_EQ(FillIn("end %", {"x"}), "end %");
  // A code page 932 text: no second byte is "%".
  EXPECT_EQ(FillIn("\x83\x5C%s", {"v"}), "\x83\x5Cv");
}

}  // namespace
}  // namespace kadotag
