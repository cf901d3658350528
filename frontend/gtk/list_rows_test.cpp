#include "frontend/gtk/list_rows.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/process.h"

namespace kadotag::frontend {
namespace {

ListedFile File(std::string_view path, std::string_view new_name,
                RowProblem problem = RowProblem::kNone) {
  ListedFile file;
  file.proposal.path = path;
  file.proposal.width = 640;
  file.proposal.height = 480;
  file.proposal.fourcc = "XVID";
  file.proposal.codec_name = "XviD";
  file.proposal.new_name = new_name;
  file.problem = problem;
  return file;
}

struct Shown {
  bool checkable;
  std::string icon, name, folder, base, tag, extension, facts, status, tooltip;
};

Shown Row(const ListRows& rows, std::size_t i) {
  return {rows.checkable(i),           rows.Text(i, kIcon),
          rows.Text(i, kName),         rows.Text(i, kFolder),
          rows.Text(i, kNewBase),      rows.Text(i, kNewTag),
          rows.Text(i, kNewExtension), rows.Text(i, kFacts),
          rows.Text(i, kStatus),       rows.Text(i, kTooltip)};
}

void Expect(const Shown& got, const Shown& want) {
  EXPECT_EQ(got.checkable, want.checkable) << want.name;
  EXPECT_EQ(got.icon, want.icon) << want.name;
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.folder, want.folder) << want.name;
  EXPECT_EQ(got.base, want.base) << want.name;
  EXPECT_EQ(got.tag, want.tag) << want.name;
  EXPECT_EQ(got.extension, want.extension) << want.name;
  EXPECT_EQ(got.facts, want.facts) << want.name;
  EXPECT_EQ(got.status, want.status) << want.name;
  EXPECT_EQ(got.tooltip, want.tooltip) << want.name;
}

// Every text is made from the bytes kept: the new name split where its tag
// is, so that only its base is shortened; the tooltip joins the shared
// folder and the name back into the whole path, escaped for display, then
// for markup.
TEST(ListRows, ShowsEachRowsTextsAndTooltip) {
  ListRows rows(platform::SystemPathSyntax());
  rows.Set(0, File("/v/a.avi", "a(640x480 XviD).avi"));
  rows.Set(1, File("/v/<b&c>\x01.mp4", "<b&c>\x01(640x480 XviD).mp4"));
  rows.Set(2, File("/w/junk.avi", "", RowProblem::kCannotOpen));
  rows.Set(3, File("/v/d.avi", "d(640x480 XviD).avi", RowProblem::kSameName));
  // A tag of other facts than the row's is not set apart.
  rows.Set(4, File("/v/e.avi", "e(1x1 XviD).avi"));
  ListedFile locked = File("/w/locked.avi", "", RowProblem::kCannotOpen);
  locked.reason = std::make_error_code(std::errc::permission_denied);
  rows.Set(5, locked);
  ASSERT_EQ(rows.size(), 6u);
  const std::string facts = "640x480 XVID (XviD)";
  Expect(Row(rows, 0), {true, "", "a.avi", "/v/", "a", "(640x480 XviD)", ".avi",
                        facts, "", "/v/a.avi\na(640x480 XviD).avi\n" + facts});
  Expect(Row(rows, 1),
         {true, "", "<b&c>\\x01.mp4", "/v/", "<b&c>\\x01", "(640x480 XviD)",
          ".mp4", facts, "",
          "/v/&lt;b&amp;c&gt;\\x01.mp4\n&lt;b&amp;c&gt;\\x01(640x480 "
          "XviD).mp4\n" +
              facts});
  // The reason alone beside the icon; the tooltip says what it stops.
  Expect(Row(rows, 2),
         {false, "dialog-warning", "junk.avi", "/w/", "", "", "", "",
          "Cannot be opened; it may not be a video file",
          "/w/junk.avi\nCan&apos;t rename: cannot be opened; it may not be a "
          "video file"});
  Expect(Row(rows, 3),
         {false, "dialog-warning", "d.avi", "/v/", "d", "(640x480 XviD)",
          ".avi", facts, "Another file would get the same name",
          "/v/d.avi\nd(640x480 XviD).avi\n" + facts +
              "\nCan&apos;t rename: another file would get the same name"});
  EXPECT_EQ(rows.Text(4, kNewBase), "e(1x1 XviD).avi");
  EXPECT_EQ(rows.Text(4, kNewTag), "");
  // The system's reason, where it gave one.
  Expect(Row(rows, 5),
         {false, "dialog-warning", "locked.avi", "/w/", "", "", "", "",
          "Cannot be opened: Permission denied",
          "/w/locked.avi\nCan&apos;t rename: cannot be opened: Permission "
          "denied"});
}

TEST(ListRows, ARowSetAgainStartsUncheckedAndOutcomesAreItsStatus) {
  ListRows rows(platform::SystemPathSyntax());
  rows.Set(0, File("/v/a.avi", "x.avi"));
  rows.Set(1, File("/v/b.avi", "y.avi"));
  rows.Set(2, File("/v/c.avi", "z.avi"));
  rows.SetChecked(0, true);
  rows.Set(0, File("/v/a.avi", "x.avi", RowProblem::kSameName));
  EXPECT_FALSE(rows.checked(0));
  EXPECT_FALSE(rows.checkable(0));

  rows.SetChecked(1, true);
  rows.SetOutcome(1, {true, {}});
  rows.SetOutcome(2, {false, std::make_error_code(std::errc::file_exists)});
  EXPECT_EQ(rows.Text(1, kStatus), "Renamed");
  EXPECT_EQ(rows.Text(2, kStatus), "Failed: File exists");
  EXPECT_EQ(rows.Text(2, kIcon), "dialog-warning");
  // Done rows can't be checked again; the checked one stays so.
  EXPECT_TRUE(rows.checked(1));
  EXPECT_FALSE(rows.checkable(1));
  EXPECT_FALSE(rows.checkable(2));
  // The outcome stays in the tooltip, whole.
  EXPECT_EQ(rows.Text(2, kTooltip),
            "/v/c.avi\nz.avi\n640x480 XVID (XviD)\nFailed: File exists");
}

}  // namespace
}  // namespace kadotag::frontend
