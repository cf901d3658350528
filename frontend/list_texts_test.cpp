// The sentences a listed batch says about its rows and counts, byte for
// byte; the end-to-end tests only compare their kinds.
#include "frontend/list_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace kadotag {
namespace {

// The unit tests run in Japanese (unit_test_language.cpp).
TEST(ListTexts, RowProblemsAndTheSummary) {
  const std::error_code denied =
      std::make_error_code(std::errc::permission_denied);
  const struct {
    RowProblem problem;
    std::string text;
  } cases[] = {
      {RowProblem::kCannotOpen,
       "開けません。動画ファイルではない可能性があります"},
      {RowProblem::kAlreadyTagged, "名前がすでにこのタグで終わっています"},
      {RowProblem::kNameTooLong, "新しい名前がこのフォルダには長すぎます"},
      {RowProblem::kNameTaken, "新しい名前はすでに使われています"},
      {RowProblem::kSameName, "別のファイルが同じ名前になります"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowProblemText(c.problem, {}), c.text);
  }
  // The system's reason in whichever language the system has; after the
  // first text, which sets the locale.
  EXPECT_EQ(RowProblemText(RowProblem::kCannotOpen, denied),
            "開けません: " + denied.message());
  EXPECT_EQ(SummaryText({2, 4, 1}), "リネーム 2 件、スキップ 4 件、失敗 1 件");
}

}  // namespace
}  // namespace kadotag
