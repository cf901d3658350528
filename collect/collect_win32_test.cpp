// The collection over the Windows finds and national-language services,
// on real folders.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "collect/collect_video_files.h"
#include "collect/resolve_long_path.h"
#include "collect/work_list.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/find_filter.h"
#include "platform/win32/test_folder.h"

// In the backend's namespace, as the finds it drives.
namespace kadotag::platform {
namespace {

std::string ShortPath(const std::string& path) {
  char buffer[MAX_PATH];
  const DWORD n = ::GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

TEST(Win32Collect, CollectsAviFilesOfTheTree) {
  const TestFolder folder;
  for (const char* name : {"a.avi", "b.AVI", "c.Avi", ".avi", "d.avi.bak",
                           "e.avix", "f", "gavi"}) {
    ASSERT_TRUE(TestFolder::MakeFile(folder / name)) << name;
  }
  ASSERT_TRUE(TestFolder::MakeFile(folder / "h.avi"));
  ASSERT_TRUE(::SetFileAttributesA(
      (folder / "h.avi").c_str(),
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(TestFolder::MakeFolder(folder / "sub.avi"));
  ASSERT_TRUE(TestFolder::MakeFolder(folder / "sub.avi\\deep"));
  ASSERT_TRUE(TestFolder::MakeFile(folder / "sub.avi\\deep\\i.avi"));
  ASSERT_TRUE(
      ::SetFileAttributesA((folder / "sub.avi").c_str(),
                           FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));

  const PathSyntax syntax = SystemPathSyntax();
  for (const std::string& given : {folder.path(), folder.path() + "\\"}) {
    WorkList work_list;
    Collected collected;
    CollectVideoFiles(syntax, given, work_list, collected);
    const std::set<std::string> found(work_list.begin(), work_list.end());
    EXPECT_EQ(found, (std::set<std::string>{folder / ".avi", folder / "a.avi",
                                            folder / "b.AVI", folder / "c.Avi",
                                            folder / "h.avi",
                                            folder / "sub.avi\\deep\\i.avi"}))
        << given;
  }
}

// A find whose pattern passes MAX_PATH with its NUL fails, as the ANSI find
// did: the walk passes over such a folder and everything in it.
TEST(Win32Collect, PatternPastThePathLimitFindsNothing) {
  const TestFolder folder;
  const auto of_length = [&](std::size_t length) {
    return folder / std::string(length - folder.path().size() - 1, 'd');
  };
  // With "\*.*" their patterns are 259 and 260 bytes long.
  const std::string walked = of_length(255), too_deep = of_length(256);
  for (const std::string& dir : {walked, too_deep}) {
    ASSERT_TRUE(MakeDeep(dir, true));
    ASSERT_TRUE(MakeDeep(dir + "\\a.avi", false));
  }
  EXPECT_TRUE(FolderListing(walked + "\\").is_open());
  EXPECT_FALSE(FolderListing(too_deep + "\\").is_open());
  WorkList work_list;
  Collected collected;
  CollectVideoFiles(SystemPathSyntax(), folder.path(), work_list, collected);
  EXPECT_EQ(std::vector<std::string>(work_list.begin(), work_list.end()),
            std::vector<std::string>{walked + "\\a.avi"});

  // A path of 259 bytes is found, one of 260 is not and comes back whole.
  const std::string found = of_length(259), not_found = of_length(260);
  ASSERT_TRUE(MakeDeep(found, true));
  ASSERT_TRUE(MakeDeep(not_found, true));
  EXPECT_TRUE(FindEntry(found, kMaskAll));
  EXPECT_FALSE(FindEntry(not_found, kMaskAll));
  const std::string lower = not_found.substr(0, not_found.size() - 1) + "D";
  EXPECT_EQ(ResolveLongPath(SystemPathSyntax(), lower), lower);
}

TEST(Win32Collect, ShortNamesResolveToOnDiskLongNames) {
  const TestFolder folder;
  const std::string clips = folder / "Video clips";
  const std::string trip = clips + "\\Summer trip";
  const std::string file = trip + "\\Beach day.avi";
  ASSERT_TRUE(TestFolder::MakeFolder(clips));
  ASSERT_TRUE(TestFolder::MakeFolder(trip));
  ASSERT_TRUE(TestFolder::MakeFile(file));

  const std::string short_file = ShortPath(file);
  ASSERT_FALSE(short_file.empty());
  ASSERT_EQ(short_file.find("Beach day"), std::string::npos) << short_file;

  // A lower-case drive letter stays as it came; every component after it
  // gets its long name in its on-disk letter case.
  std::string lower_drive = short_file;
  lower_drive[0] = static_cast<char>(lower_drive[0] | 0x20);
  std::string expected = file;
  expected[0] = lower_drive[0];
  const PathSyntax syntax = SystemPathSyntax();
  EXPECT_EQ(ResolveLongPath(syntax, lower_drive), expected);
  EXPECT_EQ(ResolveLongPath(syntax, short_file), file);
  EXPECT_EQ(ResolveLongPath(syntax, file.substr(0, 2) + Upper(file.substr(2))),
            file);

  // Unchanged: a path ending in a backslash and a path that names nothing.
  for (const std::string& path :
       {trip + "\\", short_file + "\\", clips + "\\missing\\Beach day.avi",
        file.substr(0, 3)}) {
    EXPECT_EQ(ResolveLongPath(syntax, path), path);
    EXPECT_FALSE(FindEntry(path, kMaskAll)) << path;
  }
}

TEST(Win32Collect, FolderNameEndingInSecondByteBackslash) {
  if (::GetACP() != 932) GTEST_SKIP() << "ANSI code page " << ::GetACP();
  const TestFolder folder;
  // "ソ" is 0x83 0x5C: the folder's name ends in a backslash byte.
  const std::string so = folder / "\x83\x5C";
  ASSERT_TRUE(TestFolder::MakeFolder(so));
  ASSERT_TRUE(TestFolder::MakeFile(so + "\\Clip.avi"));

  const PathSyntax syntax = SystemPathSyntax();
  WorkList work_list;
  Collected collected;
  CollectVideoFiles(syntax, so, work_list, collected);
  EXPECT_EQ(std::vector<std::string>(work_list.begin(), work_list.end()),
            std::vector<std::string>{so + "\\Clip.avi"});

  const auto entry = FindEntry(so, kMaskAll);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, "\x83\x5C");
  EXPECT_EQ(ResolveLongPath(syntax, folder.path() + "\\\x83\x5C\\CLIP.AVI"),
            so + "\\Clip.avi");
}

// A name no code page of the tests holds: the finds hand it over with the
// stand-in where the character was, never as a look-alike or a wildcard.
TEST(Win32Collect, NameTheCodePageCannotHoldIsNeverALookAlike) {
  const TestFolder folder;
  const std::wstring wide_folder = *Wide(folder.path());
  const UniqueFile made(::CreateFileW((wide_folder + L"\\\uD55C.avi").c_str(),
                                      GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(made.valid());
  ASSERT_TRUE(TestFolder::MakeFile(folder / "b.avi"));
  const std::string stand_in = folder / "|.avi";

  FolderListing listing(folder.path() + "\\");
  EXPECT_EQ(NamesOf(listing),
            (std::set<std::string>{".", "..", "|.avi", "b.avi"}));

  const PathSyntax syntax = SystemPathSyntax();
  wchar_t short_form[MAX_PATH];
  const DWORD n = ::GetShortPathNameW((wide_folder + L"\\\uD55C.avi").c_str(),
                                      short_form, MAX_PATH);
  ASSERT_TRUE(n > 0 && n < MAX_PATH);
  EXPECT_EQ(ResolveLongPath(syntax, StrictAnsi(short_form)), stand_in);

  // Named with the stand-in, it is a file that can't be opened: never b.avi.
  EXPECT_FALSE(KindOf(stand_in));
  const auto entry = FindEntry(stand_in, kMaskAll);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, "|.avi");
  EXPECT_EQ(ResolveLongPath(syntax, stand_in), stand_in);
  EXPECT_FALSE(PinnedFile::Pin(stand_in));
}

TEST(Win32WorkList, KeepsTheFirstFormOfEachPath) {
  WorkList work_list;
  for (const char* path : {"C:\\v\\b.avi", "C:\\v\\A.avi", "c:\\V\\a.AVI",
                           "C:\\v\\B.AVI", "C:\\v\\c.avi"}) {
    work_list.Add(path);
  }
  const std::vector<std::string> paths(work_list.begin(), work_list.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\v\\A.avi", "C:\\v\\b.avi",
                                             "C:\\v\\c.avi"}));
}

}  // namespace
}  // namespace kadotag::platform
