// The file-system services on real folders.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/find_filter.h"
#include "platform/win32/test_folder.h"

namespace kadotag::platform {
namespace {

TEST(Win32Find, FilterPassesOverEntriesTheMaskLacks) {
  const TestFolder folder;
  ASSERT_TRUE(TestFolder::MakeFile(folder / "plain.avi"));
  ASSERT_TRUE(TestFolder::MakeFile(folder / "hidden.avi"));
  // This sets the whole attribute set, so hidden is the one bit of the filter that the file
  // carries.
  ASSERT_TRUE(::SetFileAttributesA((folder / "hidden.avi").c_str(),
                                   FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(TestFolder::MakeFolder(folder / "sub"));
  // The listing appends "*.*" straight to what it is given, so the folder has to end in a
  // backslash.
  const std::string dir = folder.path() + "\\";

  // The default mask is 55, which lacks only the volume bit (8): hidden (2) and directory (16)
  // entries come through.
  FolderListing all(dir);
  ASSERT_TRUE(all.is_open());
  EXPECT_EQ(NamesOf(all), (std::set<std::string>{".", "..", "plain.avi",
                                                 "hidden.avi", "sub"}));

  // Read-only and archive only: folders (".", ".." and sub) and the hidden
  // file are passed over wherever they stand in the listing.
  FolderListing files = ListFolder(dir, kAttrReadOnly | kAttrArchive);
  // The find has already moved on to the first entry that passes, so an open listing means that at
  // least one did.
  ASSERT_TRUE(files.is_open());
  EXPECT_EQ(NamesOf(files), (std::set<std::string>{"plain.avi"}));

  // A find-first that passes over every entry fails.
  FolderListing nothing = ListFolder((folder / "sub") + "\\", kAttrReadOnly);
  // An empty folder still lists "." and "..", both directories. Skipping them runs into the end,
  // and the find is dropped as if it had never opened.
  EXPECT_FALSE(nothing.is_open());
  EXPECT_FALSE(nothing.Next());
  EXPECT_FALSE(FindEntry(folder / "sub", kAttrReadOnly));

  // The name comes back as the disk spells it, not as the caller typed it.
  const auto hidden = FindEntry(folder / "HIDDEN.AVI", kMaskAll);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->name, "hidden.avi");
  EXPECT_NE(hidden->attributes & kAttrHidden, 0u);
  // Hidden is 2 and the mask 1, so 2 & ~1 leaves a bit over and the entry is passed over, though
  // the path names it exactly.
  EXPECT_FALSE(FindEntry(folder / "hidden.avi", kAttrReadOnly));
  EXPECT_FALSE(FindEntry(folder / "missing.avi", kMaskAll));
}

TEST(Win32Find, FolderThatCannotBeListedIsNotOpen) {
  const TestFolder folder;
  FolderListing gone((folder / "gone") + "\\");
  EXPECT_FALSE(gone.is_open());
  EXPECT_FALSE(gone.Next());
  // The identity is asked of the path anew, not of the find, and nothing stands there to open.
  EXPECT_FALSE(gone.identity());
}

// The limit counts characters: a double-byte one is one, not two.
TEST(Win32Find, PathLimitCountsDoubleByteCharactersOnce) {
  if (::GetACP() != 932) GTEST_SKIP() << "ANSI code page " << ::GetACP();
  const TestFolder folder;
  // With "\*.*" its pattern is 259 characters long, in far more bytes.
  std::string deep = folder.path() + "\\";
  // Fills the path up to 255 characters; the backslash and "*.*" make 259, and the NUL 260, which
  // is just MAX_PATH and still allowed.
  for (std::size_t i = folder.path().size() + 1; i < 255; ++i)
    deep += "\x83\x41";  // katakana A
  ASSERT_TRUE(MakeDeep(deep, true));
  EXPECT_TRUE(FolderListing(deep + "\\").is_open());
}

// Folds every failure into nullopt, which stays distinct from the empty string of an empty file.
// The bound is 1 MiB.
std::optional<std::string> ReadText(const std::string& path) {
  ErrorOr<std::string> text = ReadTextFile(path, std::size_t{1} << 20);
  if (!text) return std::nullopt;
  return std::move(*text);
}

TEST(Win32Rename, MoveNeverReplacesAFileOrFolder) {
  const TestFolder folder;
  ASSERT_TRUE(TestFolder::MakeFile(folder / "a.avi", "old"));
  ASSERT_TRUE(TestFolder::MakeFile(folder / "taken.avi", "other"));
  ASSERT_TRUE(TestFolder::MakeFolder(folder / "folder.avi"));

  // The pin still matches here, so the refusal comes from the move itself, which finds the new
  // name taken.
  EXPECT_FALSE(RenameNoReplace(*PinnedFile::Pin(folder / "a.avi"),
                               folder / "taken.avi"));
  EXPECT_FALSE(RenameNoReplace(*PinnedFile::Pin(folder / "a.avi"),
                               folder / "folder.avi"));
  EXPECT_EQ(ReadText(folder / "a.avi"), "old");
  EXPECT_EQ(ReadText(folder / "taken.avi"), "other");
  // The fallback is the opposite kind, so a failed lookup fails the check too.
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
  // A pin keeps the path and the identity but no open handle, so the files can be moved, replaced
  // and deleted below.
  const auto into_folder = PinnedFile::Pin(folder / "folder.avi");
  const auto into_other = PinnedFile::Pin(folder / "other.avi");
  const auto into_nothing = PinnedFile::Pin(folder / "gone.avi");
  ASSERT_TRUE(into_folder && into_other && into_nothing);

  ASSERT_TRUE(::MoveFileA((folder / "folder.avi").c_str(),
                          (folder / "moved.avi").c_str()));
  ASSERT_TRUE(TestFolder::MakeFolder(folder / "folder.avi"));
  ASSERT_TRUE(TestFolder::MakeFile(folder / "new.avi", "new"));
  // new.avi was made while other.avi still stood, so the two have different indexes, and the path
  // now leads to another identity.
  ASSERT_TRUE(::MoveFileExA((folder / "new.avi").c_str(),
                            (folder / "other.avi").c_str(),
                            MOVEFILE_REPLACE_EXISTING));
  ASSERT_TRUE(::DeleteFileA((folder / "gone.avi").c_str()));

  // Each pin fails for its own reason: a folder at the path, another file's identity, and nothing
  // to open.
  EXPECT_FALSE(RenameNoReplace(*into_folder, folder / "f(1x1).avi"));
  EXPECT_FALSE(RenameNoReplace(*into_other, folder / "o(1x1).avi"));
  EXPECT_FALSE(RenameNoReplace(*into_nothing, folder / "g(1x1).avi"));
  for (const char* name : {"f(1x1).avi", "o(1x1).avi", "g(1x1).avi"}) {
    EXPECT_FALSE(KindOf(folder / name)) << name;
  }
  EXPECT_EQ(ReadText(folder / "other.avi"), "new");
  // The probed file lives on under this name, but a rename goes by the pinned path and does not
  // follow it.
  EXPECT_EQ(ReadText(folder / "moved.avi"), "probed");

  // A folder is never pinned.
  EXPECT_FALSE(PinnedFile::Pin(folder / "folder.avi"));
}

TEST(Win32Read, ReadsTheTextOrFails) {
  const TestFolder folder;
  // The length is given because the text holds a NUL: seven bytes stand before it and one after.
  const std::string bytes("a\tb\r\n\x83\x5C\0c", 9);
  ASSERT_TRUE(TestFolder::MakeFile(folder / "codec.txt", bytes));
  // The text ends at its first NUL; a text past the bound is refused.
  EXPECT_EQ(ReadText(folder / "codec.txt"), bytes.substr(0, 7));
  // Only the bytes before the NUL count against the bound: 7 is over 6, while a bound of 7 would
  // do.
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
  // The writer lets others read; it is the read's own share mode, which allows no writers, that
  // makes the open fail.
  EXPECT_FALSE(ReadText(folder / "codec.txt"));
}

TEST(Win32Process, PathsOfTheProcess) {
  const TestFolder folder;
  EXPECT_EQ(KindOf(folder.path()).value_or(EntryKind::kFile),
            EntryKind::kFolder);
  EXPECT_FALSE(KindOf(folder / "missing"));

  const std::string module = ModulePath();
  const std::string name = "\\kadotag_unit_tests.exe";
  // Keeps the subtraction below from wrapping around when the path is shorter than the name.
  ASSERT_GT(module.size(), name.size());
  EXPECT_EQ(module.substr(module.size() - name.size()), name) << module;
  EXPECT_EQ(KindOf(module).value_or(EntryKind::kFolder), EntryKind::kFile);

  char current[MAX_PATH];
  const DWORD n = ::GetCurrentDirectoryA(sizeof current, current);
  // With too small a buffer the call returns the size it needs, so only a smaller count is a
  // length.
  ASSERT_TRUE(n > 0 && n < sizeof current);
  std::string here(current, n);
  // The root of a drive already ends in a backslash; other folders don't.
  if (here.back() != '\\') here += '\\';
  EXPECT_EQ(AbsolutePath("clips\\a.avi"), here + "clips\\a.avi");
  EXPECT_EQ(AbsolutePath(".\\a.avi"), here + "a.avi");
  for (const char* absolute :
       {"C:\\x\\..\\a.avi", "\\\\server\\share\\a.avi", "c:\\A B\\"}) {
    // A path that is already absolute comes back untouched: even its "..", its drive letter's case
    // and a trailing backslash stay.
    EXPECT_EQ(AbsolutePath(absolute), absolute);
  }
}

}  // namespace
}  // namespace kadotag::platform
