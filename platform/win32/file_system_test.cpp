// The file-system services on real folders.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "collect/collect_video_files.h"
#include "collect/resolve_long_path.h"
#include "collect/work_list.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/find_filter.h"
#include "platform/win32/test_folder.h"

namespace kadotag::platform {
namespace {

std::set<std::string> NamesOf(FolderListing& listing) {
  std::set<std::string> names;
  while (const auto entry = listing.Next()) names.insert(entry->name);
  return names;
}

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

TEST(Win32Find, FilterPassesOverEntriesTheMaskLacks) {
  const TestFolder folder;
  ASSERT_TRUE(TestFolder::MakeFile(folder / "plain.avi"));
  ASSERT_TRUE(TestFolder::MakeFile(folder / "hidden.avi"));
  ASSERT_TRUE(::SetFileAttributesA((folder / "hidden.avi").c_str(),
                                   FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(TestFolder::MakeFolder(folder / "sub"));
  const std::string dir = folder.path() + "\\";

  FolderListing all(dir);
  ASSERT_TRUE(all.is_open());
  EXPECT_EQ(NamesOf(all), (std::set<std::string>{".", "..", "plain.avi",
                                                 "hidden.avi", "sub"}));

  // Read-only and archive only: folders (".", ".." and sub) and the hidden
  // file are passed over wherever they stand in the listing.
  FolderListing files = ListFolder(dir, kAttrReadOnly | kAttrArchive);
  ASSERT_TRUE(files.is_open());
  EXPECT_EQ(NamesOf(files), (std::set<std::string>{"plain.avi"}));

  // A find-first that passes over every entry fails.
  FolderListing nothing = ListFolder((folder / "sub") + "\\", kAttrReadOnly);
  EXPECT_FALSE(nothing.is_open());
  EXPECT_FALSE(nothing.Next());
  EXPECT_FALSE(FindEntry(folder / "sub", kAttrReadOnly));

  const auto hidden = FindEntry(folder / "HIDDEN.AVI", kMaskAll);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->name, "hidden.avi");
  EXPECT_NE(hidden->attributes & kAttrHidden, 0u);
  EXPECT_FALSE(FindEntry(folder / "hidden.avi", kAttrReadOnly));
  EXPECT_FALSE(FindEntry(folder / "missing.avi", kMaskAll));
}

TEST(Win32Find, FolderThatCannotBeListedIsNotOpen) {
  const TestFolder folder;
  FolderListing gone((folder / "gone") + "\\");
  EXPECT_FALSE(gone.is_open());
  EXPECT_FALSE(gone.Next());
  EXPECT_FALSE(gone.identity());
}

TEST(Win32Find, CollectsAviFilesOfTheTree) {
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

// Made through the long-path prefix: the plain calls refuse such depths.
bool MakeDeep(const std::string& path, bool folder) {
  const std::optional<std::wstring> wide = Wide(path);
  if (!wide) return false;
  const std::wstring prefixed = L"\\\\?\\" + *wide;
  if (folder) return ::CreateDirectoryW(prefixed.c_str(), nullptr) != FALSE;
  const UniqueFile file(::CreateFileW(prefixed.c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid();
}

// A find whose pattern passes MAX_PATH with its NUL fails, as the ANSI find
// did: the walk passes over such a folder and everything in it.
TEST(Win32Find, PatternPastThePathLimitFindsNothing) {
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

// The limit counts characters: a double-byte one is one, not two.
TEST(Win32Find, PathLimitCountsDoubleByteCharactersOnce) {
  if (::GetACP() != 932) GTEST_SKIP() << "ANSI code page " << ::GetACP();
  const TestFolder folder;
  // With "\*.*" its pattern is 259 characters long, in far more bytes.
  std::string deep = folder.path() + "\\";
  for (std::size_t i = folder.path().size() + 1; i < 255; ++i)
    deep += "\x83\x41";  // katakana A
  ASSERT_TRUE(MakeDeep(deep, true));
  EXPECT_TRUE(FolderListing(deep + "\\").is_open());
}

TEST(Win32Find, ShortNamesResolveToOnDiskLongNames) {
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

TEST(Win32Find, FolderNameEndingInSecondByteBackslash) {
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

std::optional<std::string> ReadText(const std::string& path) {
  ErrorOr<std::string> text = ReadTextFile(path, std::size_t{1} << 20);
  if (!text) return std::nullopt;
  return std::move(*text);
}

// A name no code page of the tests holds: the finds hand it over with the
// stand-in where the character was, never as a look-alike or a wildcard.
TEST(Win32Find, NameTheCodePageCannotHoldIsNeverALookAlike) {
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

TEST(Win32Rename, MoveNeverReplacesAFileOrFolder) {
  const TestFolder folder;
  ASSERT_TRUE(TestFolder::MakeFile(folder / "a.avi", "old"));
  ASSERT_TRUE(TestFolder::MakeFile(folder / "taken.avi", "other"));
  ASSERT_TRUE(TestFolder::MakeFolder(folder / "folder.avi"));

  EXPECT_FALSE(RenameNoReplace(*PinnedFile::Pin(folder / "a.avi"),
                               folder / "taken.avi"));
  EXPECT_FALSE(RenameNoReplace(*PinnedFile::Pin(folder / "a.avi"),
                               folder / "folder.avi"));
  EXPECT_EQ(ReadText(folder / "a.avi"), "old");
  EXPECT_EQ(ReadText(folder / "taken.avi"), "other");
  EXPECT_EQ(KindOf(folder / "folder.avi").value_or(EntryKind::kFile),
            EntryKind::kFolder);

  EXPECT_TRUE(RenameNoReplace(*PinnedFile::Pin(folder / "a.avi"),
                              folder / "a(1x1 x).avi"));
  EXPECT_FALSE(KindOf(folder / "a.avi"));
  EXPECT_EQ(ReadText(folder / "a(1x1 x).avi"), "old");
}

// What stands at the path when Yes comes may not be what was probed: a
// folder, another file, or nothing. Then nothing is renamed.
TEST(Win32Rename, ActsOnlyOnThePinnedFile) {
  const TestFolder folder;
  for (const char* name : {"folder.avi", "other.avi", "gone.avi"}) {
    ASSERT_TRUE(TestFolder::MakeFile(folder / name, "probed"));
  }
  const auto into_folder = PinnedFile::Pin(folder / "folder.avi");
  const auto into_other = PinnedFile::Pin(folder / "other.avi");
  const auto into_nothing = PinnedFile::Pin(folder / "gone.avi");
  ASSERT_TRUE(into_folder && into_other && into_nothing);

  ASSERT_TRUE(::MoveFileA((folder / "folder.avi").c_str(),
                          (folder / "moved.avi").c_str()));
  ASSERT_TRUE(TestFolder::MakeFolder(folder / "folder.avi"));
  ASSERT_TRUE(TestFolder::MakeFile(folder / "new.avi", "new"));
  ASSERT_TRUE(::MoveFileExA((folder / "new.avi").c_str(),
                            (folder / "other.avi").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
  ASSERT_TRUE(::DeleteFileA((folder / "gone.avi").c_str()));

  EXPECT_FALSE(RenameNoReplace(*into_folder, folder / "f(1x1).avi"));
  EXPECT_FALSE(RenameNoReplace(*into_other, folder / "o(1x1).avi"));
  EXPECT_FALSE(RenameNoReplace(*into_nothing, folder / "g(1x1).avi"));
  for (const char* name : {"f(1x1).avi", "o(1x1).avi", "g(1x1).avi"}) {
    EXPECT_FALSE(KindOf(folder / name)) << name;
  }
  EXPECT_EQ(ReadText(folder / "other.avi"), "new");
  EXPECT_EQ(ReadText(folder / "moved.avi"), "probed");

  // A folder is never pinned.
  EXPECT_FALSE(PinnedFile::Pin(folder / "folder.avi"));
}

TEST(Win32Read, ReadsTheTextOrFails) {
  const TestFolder folder;
  const std::string bytes("a\tb\r\n\x83\x5C\0c", 9);
  ASSERT_TRUE(TestFolder::MakeFile(folder / "codec.txt", bytes));
  // The text ends at its first NUL; a text past the bound is refused.
  EXPECT_EQ(ReadText(folder / "codec.txt"), bytes.substr(0, 7));
  EXPECT_FALSE(ReadTextFile(folder / "codec.txt", 6));
  ASSERT_TRUE(TestFolder::MakeFile(folder / "empty.txt", ""));
  EXPECT_EQ(ReadText(folder / "empty.txt"), "");

  EXPECT_FALSE(ReadText(folder / "missing.txt"));
  EXPECT_FALSE(ReadText(folder.path()));
  // Another program writing the file keeps it from being read.
  const UniqueFile writer(::CreateFileA(
      (folder / "codec.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer.valid());
  EXPECT_FALSE(ReadText(folder / "codec.txt"));
}

TEST(Win32Process, PathsOfTheProcess) {
  const TestFolder folder;
  EXPECT_EQ(KindOf(folder.path()).value_or(EntryKind::kFile),
            EntryKind::kFolder);
  EXPECT_FALSE(KindOf(folder / "missing"));

  const std::string module = ModulePath();
  const std::string name = "\\kadotag_unit_tests.exe";
  ASSERT_GT(module.size(), name.size());
  EXPECT_EQ(module.substr(module.size() - name.size()), name) << module;
  EXPECT_EQ(KindOf(module).value_or(EntryKind::kFolder), EntryKind::kFile);

  char current[MAX_PATH];
  const DWORD n = ::GetCurrentDirectoryA(sizeof current, current);
  ASSERT_TRUE(n > 0 && n < sizeof current);
  std::string here(current, n);
  if (here.back() != '\\') here += '\\';
  EXPECT_EQ(AbsolutePath("clips\\a.avi"), here + "clips\\a.avi");
  EXPECT_EQ(AbsolutePath(".\\a.avi"), here + "a.avi");
  for (const char* absolute :
       {"C:\\x\\..\\a.avi", "\\\\server\\share\\a.avi", "c:\\A B\\"}) {
    EXPECT_EQ(AbsolutePath(absolute), absolute);
  }
}

}  // namespace
}  // namespace kadotag::platform
