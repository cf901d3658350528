/*
 * Runs the splitting functions over Windows, POSIX and code page 932 syntaxes, chiefly to show
 * that a backslash byte inside a double-byte character does not count as a delimiter. The tables
 * hold each input beside the part expected from it.
 */
#include "base/path_syntax.h"

#include <gtest/gtest.h>

namespace kadotag {
namespace {

PathSyntax Cp932() {
  PathSyntax syntax = WindowsPathSyntax();
  AddCp932LeadBytes(syntax);
  return syntax;
}

// "ソ" in code page 932: its second byte is a backslash.
const std::string kSo = "\x83\x5C";

TEST(PathSyntax, SplitsAtTheRealLastDelimiterOnly) {
  const PathSyntax syntax = Cp932();
  const std::string path = "D:\\" + kSo + "\\clip" + kSo + ".avi";
  EXPECT_EQ(FolderPart(syntax, path), "D:\\" + kSo + "\\");
  EXPECT_EQ(FileNamePart(syntax, path), "clip" + kSo + ".avi");
  // The path's last byte is 0x5C but belongs to the character, so the folder ends after the
  // drive's backslash.
  EXPECT_EQ(FolderPart(syntax, "D:\\" + kSo), "D:\\");
  EXPECT_EQ(FolderPart(syntax, "D:clip.avi"), "D:");
  EXPECT_EQ(FolderPart(syntax, "clip.avi"), "");
  EXPECT_TRUE(EndsInDelimiter(syntax, "D:\\" + kSo + "\\"));
  EXPECT_FALSE(EndsInDelimiter(syntax, "D:\\" + kSo));
  // Without the lead-byte table the same bytes split inside the character.
  EXPECT_TRUE(EndsInDelimiter(WindowsPathSyntax(), "D:\\" + kSo));
}

TEST(PathSyntax, ExtensionIsFromTheLastDotOfTheName) {
  const PathSyntax windows = Cp932();
  const PathSyntax posix = PosixPathSyntax();
  struct Case {
    // Held by reference, so the two syntaxes above must outlive the table.
    const PathSyntax& syntax;
    std::string name, extension;
  } cases[] = {
      {windows, "a.b.avi", ".avi"}, {windows, "clip", ""},
      {windows, ".avi", ".avi"},    {windows, "clip.", "."},
      {windows, "dir.x\\clip", ""}, {windows, "D:clip", ""},
      {windows, "a" + kSo, ""},     {posix, "dir.x/clip", ""},
      {posix, "a:b.AVI", ".AVI"},   {posix, "a.b:c", ".b:c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Extension(c.syntax, c.name), c.extension) << c.name;
    // Base name and extension must join back into the whole name, with no byte lost or doubled at
    // the cut.
    EXPECT_EQ(std::string(BaseName(c.syntax, c.name)) + c.extension, c.name);
  }
}

TEST(PathSyntax, DrivePartOfDriveAndSharePaths) {
  const PathSyntax syntax = WindowsPathSyntax();
  struct Case {
    std::string path, drive;
  } cases[] = {
      {"d:\\Video", "d:"},
      {"D:", "D:"},
      {"\\\\SERVER\\SHARE\\Summer trip", "\\\\SERVER\\SHARE"},
      {"\\\\SERVER\\SHARE", "\\\\SERVER\\SHARE"},
      {"\\\\SERVER\\SHARE\\", "\\\\SERVER\\SHARE"},
      {"\\Video", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DrivePart(syntax, c.path), c.drive) << c.path;
  // Without drive parts the result is empty, even for text that looks like a drive.
  EXPECT_EQ(DrivePart(PosixPathSyntax(), "/d:/x"), "");
}

}  // namespace
}  // namespace kadotag
