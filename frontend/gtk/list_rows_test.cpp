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
  std::string name, folder, size, codec, new_name, tooltip;
};

Shown Row(const ListRows& rows, std::size_t i) {
  return {rows.checkable(i),     rows.Text(i, kName),  rows.Text(i, kFolder),
          rows.Text(i, kSize),   rows.Text(i, kCodec), rows.Text(i, kNewName),
          rows.Text(i, kTooltip)};
}

void Expect(const Shown& got, const Shown& want) {
  EXPECT_EQ(got.checkable, want.checkable) << want.name;
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.folder, want.folder) << want.name;
  EXPECT_EQ(got.size, want.size) << want.name;
  EXPECT_EQ(got.codec, want.codec) << want.name;
  EXPECT_EQ(got.new_name, want.new_name) << want.name;
  EXPECT_EQ(got.tooltip, want.tooltip) << want.name;
}

// Every text is made from the bytes kept: the tooltip joins the shared
// folder and the name back into the whole path, escaped for display, then
// for markup.
TEST(ListRows, ShowsEachRowsTextsAndTooltip) {
  ListRows rows(platform::SystemPathSyntax());
  rows.Set(0, File("/v/a.avi", "a(640x480 XviD).avi"));
  rows.Set(1, File("/v/<b&c>\x01.avi", "<b&c>\x01(640x480 XviD).avi"));
  rows.Set(2, File("/w/junk.avi", "", RowProblem::kCannotOpen));
  rows.Set(3, File("/v/d.avi", "a(640x480 XviD).avi", RowProblem::kSameName));
  ListedFile locked = File("/w/locked.avi", "", RowProblem::kCannotOpen);
  locked.reason = std::make_error_code(std::errc::permission_denied);
  rows.Set(4, locked);
  ASSERT_EQ(rows.size(), 5u);
  Expect(Row(rows, 0),
         {true, "a.avi", "/v/", "640 x 480", "XVID (XviD)",
          "a(640x480 XviD).avi", "/v/a.avi\na(640x480 XviD).avi"});
  Expect(Row(rows, 1),
         {true, "<b&c>\\x01.avi", "/v/", "640 x 480", "XVID (XviD)",
          "<b&c>\\x01(640x480 XviD).avi",
          "/v/&lt;b&amp;c&gt;\\x01.avi\n&lt;b&amp;c&gt;\\x01(640x480 "
          "XviD).avi"});
  const std::string cannot_open =
      "Can't rename: cannot be opened; it may not be a video file";
  Expect(Row(rows, 2), {false, "junk.avi", "/w/", "", "", cannot_open,
                        "/w/junk.avi\nCan&apos;t " + cannot_open.substr(6)});
  const std::string same = "Can't rename: another file would get the same name";
  Expect(Row(rows, 3),
         {false, "d.avi", "/v/", "640 x 480", "XVID (XviD)", same,
          "/v/d.avi\na(640x480 XviD).avi\nCan&apos;t " + same.substr(6)});
  // The system's reason, where it gave one.
  const std::string denied =
      "Can't rename: cannot be opened: Permission denied";
  Expect(Row(rows, 4), {false, "locked.avi", "/w/", "", "", denied,
                        "/w/locked.avi\nCan&apos;t " + denied.substr(6)});
}

TEST(ListRows, ARowSetAgainStartsUncheckedAndOutcomesReplaceTheNewName) {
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
  EXPECT_EQ(rows.Text(1, kNewName), "Renamed: y.avi");
  EXPECT_EQ(rows.Text(2, kNewName), "Failed: File exists");
  // Done rows can't be checked again; the checked one stays so.
  EXPECT_TRUE(rows.checked(1));
  EXPECT_FALSE(rows.checkable(1));
  EXPECT_FALSE(rows.checkable(2));
  EXPECT_EQ(rows.Text(2, kTooltip), "/v/c.avi\nz.avi");
}

}  // namespace
}  // namespace kadotag::frontend
