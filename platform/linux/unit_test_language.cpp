// The unit tests read the program's texts in Japanese, from the catalogues
// that the build puts beside them, as the Windows build always has them: one
// set of expectations serves both builds. Set before main, so before the
// first text is looked up; every unit test of this backend relies on it.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class JapaneseTexts : public ::testing::Environment {
 public:
  JapaneseTexts() {
    ::setenv("LANGUAGE", "ja", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
  }
};

[[maybe_unused]] ::testing::Environment* const kJapaneseTexts =
    ::testing::AddGlobalTestEnvironment(new JapaneseTexts);

}  // namespace
