/*
 * Checks that the program's own errors and the system's both come through ErrorOr unchanged, that
 * equal numbers of different categories stay different reasons, and that reading the wrong side of
 * the result trips an assertion.
 */
#include "base/error_or.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace kadotag {
namespace {

// Listed by hand: a new enumerator is tested only once it is added here.
constexpr KadotagError kEvery[] = {
    KadotagError::kNotAVideo,
    KadotagError::kNoFrameSize,
    KadotagError::kFileChanged,
    KadotagError::kNotAJournal,
};

TEST(KadotagErrorTest, CodesComeBackAsTheyWentAndMeetNoOtherCategorys) {
  for (const KadotagError error : kEvery) {
    const ErrorOr<int> failure = error;
    ASSERT_FALSE(failure);
    const std::error_code code = failure.error();
    EXPECT_TRUE(code);
    EXPECT_EQ(&code.category(), &KadotagCategory());
    EXPECT_EQ(static_cast<KadotagError>(code.value()), error);
    EXPECT_EQ(code, error);
    // The same number in the system's category is another reason.
    EXPECT_NE(code, std::error_code(code.value(), std::generic_category()));
    // Compares each pair, so two enumerators that shared a number would show up here.
    for (const KadotagError other : kEvery) {
      EXPECT_EQ(code == other, error == other);
    }
  }
  EXPECT_STREQ(KadotagCategory().name(), "kadotag");
}

TEST(ErrorOrTest, HoldsAValueOrTheSystemsReason) {
  const ErrorOr<std::string> value = std::string("x");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, "x");
  EXPECT_EQ(value->size(), 1u);
  const ErrorOr<std::string> failure = std::errc::permission_denied;
  ASSERT_FALSE(failure);
  EXPECT_EQ(failure.error(), std::errc::permission_denied);
  EXPECT_EQ(failure.value_or("fallback"), "fallback");
}

TEST(ErrorOrDeathTest, MisuseIsCaught) {
  // This style runs the test program afresh for each death check, which avoids forking in the
  // middle of a threaded process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const ErrorOr<int> value = 1;
  const ErrorOr<int> failure = KadotagError::kNotAVideo;
  // The death is expected only in builds without NDEBUG, since assert vanishes with it.
  EXPECT_DEBUG_DEATH((void)value.error(), "the reason of a value");
  EXPECT_DEBUG_DEATH((void)*failure, "the value of a failure");
  EXPECT_DEBUG_DEATH(ErrorOr<int>{std::error_code()},
                     "a failure without a reason");
}

}  // namespace
}  // namespace kadotag
