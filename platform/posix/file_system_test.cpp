/*
 * Exercises the platform's file calls against real entries in a temporary directory: renaming,
 * looking up one entry, listing a folder, reading a whole file and opening an AVI. The fixture
 * makes a new directory for each test and removes it with its contents afterwards, so tests share
 * no files. Much of the checking is of what must be refused: occupied targets, missing paths,
 * folders, FIFOs and devices.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/platform.h"

namespace kadotag::platform {
namespace {
namespace fs = std::filesystem;

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        fs::temp_directory_path().string() + "/kadotag-fs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  // Returns the full path so that a call can be nested in the one under test; the temporary stream
  // has closed the file by then.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    return root_ + "/" + name;
  }
  std::string root_;
};

TEST_F(FileSystemTest, RenameNeverReplaces) {
  const std::string from = Write("a.avi", "a");
  const std::string file = Write("file.avi", "keep");
  fs::create_directory(root_ + "/folder.avi");
  // Three refusals: the target is a file, the target is a folder, the source is missing. The first
  // two must also leave the source in place, since the rename further down still needs it.
  EXPECT_FALSE(RenameNoReplace(from, file));
  EXPECT_FALSE(RenameNoReplace(from, root_ + "/folder.avi"));
  EXPECT_FALSE(RenameNoReplace(root_ + "/missing", root_ + "/new"));
  std::ifstream kept(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  EXPECT_TRUE(RenameNoReplace(from, root_ + "/b.avi"));
  EXPECT_FALSE(fs::exists(from));
  EXPECT_TRUE(fs::exists(root_ + "/b.avi"));
}

TEST_F(FileSystemTest, FindEntryNamesWhatThePathNames) {
  Write("clip.avi", "x");
  fs::create_directory(root_ + "/dir");
  fs::create_directory_symlink(root_ + "/dir", root_ + "/link");
  fs::create_symlink(root_ + "/gone", root_ + "/dangling.avi");

  const auto file = FindEntry(root_ + "/clip.avi", kMaskAll);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->name, "clip.avi");
  EXPECT_EQ(file->attributes & kAttrDirectory, 0u);
  // A link to a folder carries the directory attribute, as its target would, while a link whose
  // target is gone is still found as an entry.
  const auto link = FindEntry(root_ + "/link", kMaskAll);
  ASSERT_TRUE(link);
  EXPECT_NE(link->attributes & kAttrDirectory, 0u);
  EXPECT_TRUE(FindEntry(root_ + "/dangling.avi", kMaskAll));
  EXPECT_FALSE(FindEntry(root_ + "/dir/", kMaskAll));
  EXPECT_FALSE(FindEntry(root_ + "/missing", kMaskAll));
  EXPECT_FALSE(FindEntry("", kMaskAll));
  // The mask limits what may be found: an entry with an attribute outside it is treated as absent,
  // so a folder disappears once the directory bit is taken out.
  EXPECT_FALSE(FindEntry(root_ + "/dir", kMaskAll & ~kAttrDirectory));
}

TEST_F(FileSystemTest, ListingSeesLinksAsFoldersAndKnowsItsFolder) {
  fs::create_directory(root_ + "/dir");
  fs::create_directory_symlink(root_ + "/dir", root_ + "/link");
  Write("f.avi", "x");

  FolderListing listing(root_ + "/", kMaskNoVolume);
  ASSERT_TRUE(listing.is_open());
  std::map<std::string, uint32_t> seen;
  while (const auto entry = listing.Next())
    seen[entry->name] = entry->attributes;
  EXPECT_EQ(seen["dir"], kAttrDirectory);
  EXPECT_EQ(seen["link"], kAttrDirectory);
  EXPECT_EQ(seen["f.avi"], 0u);

  // Identity belongs to the folder reached and not to the path used, so both routes to the same
  // folder must compare equal.
  FolderListing through_link(root_ + "/link/", kMaskNoVolume);
  FolderListing direct(root_ + "/dir/", kMaskNoVolume);
  ASSERT_TRUE(through_link.identity() && direct.identity());
  EXPECT_EQ(*through_link.identity(), *direct.identity());
  EXPECT_FALSE(FolderListing(root_ + "/missing/", kMaskNoVolume).is_open());
}

TEST_F(FileSystemTest, ReadWholeFileReadsRegularFilesOnly) {
  // The explicit length of 5 (a, NUL, b, CR, LF) keeps the string from ending at the NUL; the read
  // must return the NUL and the line end unchanged.
  const std::string bytes("a\0b\r\n", 5);
  EXPECT_EQ(ReadWholeFile(Write("codec.txt", bytes)), bytes);
  // An empty file gives a value that is an empty string, distinct from the missing value that
  // stands for failure.
  EXPECT_EQ(ReadWholeFile(Write("empty.txt", "")), "");
  fs::create_directory(root_ + "/folder");
  EXPECT_FALSE(ReadWholeFile(root_ + "/folder"));
  EXPECT_FALSE(ReadWholeFile(root_ + "/missing"));
  ASSERT_EQ(::mkfifo((root_ + "/fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(root_ + "/fifo"));  // and does not hang
}

TEST_F(FileSystemTest, AviFileOpensRegularFilesOnly) {
  ASSERT_EQ(::mkfifo((root_ + "/x.avi").c_str(), 0600), 0);
  EXPECT_FALSE(AviFile::Open(root_ + "/x.avi"));
  EXPECT_FALSE(AviFile::Open("/dev/zero"));
  EXPECT_FALSE(AviFile::Open(root_));

  std::ifstream in(std::string(KADOTAG_TEST_DATA) + "/pal8_32x24.avi",
                   std::ios::binary);
  auto file =
      AviFile::Open(Write("p.avi", {std::istreambuf_iterator<char>(in), {}}));
  ASSERT_TRUE(file);
  auto stream = file->FirstVideoStream();
  ASSERT_TRUE(stream);
  // Palette behind the header: still the first 40 bytes with success.
  const auto format = stream->ReadFormat();
  ASSERT_TRUE(format);
  // The format starts with its header's own size in little-endian order, so the first byte is 40;
  // the palette is not counted in it.
  EXPECT_EQ((*format)[0], 40);
}

}  // namespace
}  // namespace kadotag::platform
