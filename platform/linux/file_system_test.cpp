#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/linux/batched_probe.h"
#include "platform/linux/pinned_file.h"
#include "platform/video.h"
#include "tests/support/temp_folder.h"

namespace kadotag::platform {
namespace {
namespace fs = std::filesystem;

using namespace std::chrono_literals;

// A writer waiting in its open of a FIFO, which the open of any reader
// releases: a FIFO that was opened, even for a moment, leaves it released.
class WaitingWriter {
 public:
  explicit WaitingWriter(std::string fifo) : fifo_(std::move(fifo)) {
    thread_ = std::thread([this] {
      tid_ = static_cast<pid_t>(::syscall(SYS_gettid));
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
      released_ = true;
      if (fd >= 0) ::close(fd);
    });
    // Until it waits in the open, where the system tells; else a while.
    const auto deadline = std::chrono::steady_clock::now() + 200ms;
    while (std::chrono::steady_clock::now() < deadline) {
      if (tid_ != 0) {
        std::ifstream wchan("/proc/self/task/" + std::to_string(tid_) +
                            "/wchan");
        std::string function;
        if (wchan >> function && function == "wait_for_partner") break;
      }
      std::this_thread::sleep_for(2ms);
    }
  }
  ~WaitingWriter() {
    const int reader = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    thread_.join();
    if (reader >= 0) ::close(reader);
  }
  WaitingWriter(const WaitingWriter&) = delete;
  WaitingWriter& operator=(const WaitingWriter&) = delete;

  bool released() const {
    // A released writer needs a moment to leave its open.
    std::this_thread::sleep_for(50ms);
    return released_;
  }

 private:
  std::string fifo_;
  std::atomic<pid_t> tid_{0};
  std::atomic<bool> released_{false};
  std::thread thread_;
};

void ExpectBatchedRefuses(IoWay way, const std::string& path) {
  BatchedProbe probe(way, nullptr, FolderHolds::kLetGo);
  probe.Add(path);
  probe.Finish();
  const auto file = probe.Next();
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->facts || file->pin);
}

class FileSystemTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    return root_ + "/" + name;
  }
  static std::optional<std::string> ReadText(const std::string& path) {
    ErrorOr<std::string> text = ReadTextFile(path, std::size_t{1} << 20);
    if (!text) return std::nullopt;
    return std::move(*text);
  }
  const TempFolder folder_{"fs"};
  const std::string root_ = folder_.string();
};

TEST_F(FileSystemTest, RenameNeverReplaces) {
  const std::string from = Write("a.avi", "a");
  const std::string file = Write("file.avi", "keep");
  fs::create_directory(root_ + "/folder.avi");
  const auto pinned = PinnedFile::Pin(from);
  ASSERT_TRUE(pinned);
  EXPECT_FALSE(RenameNoReplace(*pinned, file));
  EXPECT_FALSE(RenameNoReplace(*pinned, root_ + "/folder.avi"));
  // Never out of the file's own folder.
  EXPECT_FALSE(RenameNoReplace(*pinned, root_ + "/folder.avi/b.avi"));
  EXPECT_EQ(ReadText(file), "keep");
  EXPECT_TRUE(RenameNoReplace(*pinned, root_ + "/b.avi"));
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(ReadText(root_ + "/b.avi"), "a");
}

TEST_F(FileSystemTest, RenameActsOnThePinnedFileOnly) {
  const std::string path = Write("a.avi", "probed");
  // Each way the name can come to hold something else meanwhile.
  const std::vector<std::pair<const char*, std::function<void()>>> swaps{
      // Made while the first still exists, so it can't reuse its inode.
      {"another file",
       [&] {
         Write("other", "other");
         fs::rename(root_ + "/other", path);
       }},
      {"a folder",
       [&] {
         fs::remove(path);
         fs::create_directory(path);
       }},
      {"nothing", [&] { fs::remove(path); }},
      // It leads to the very file, yet renaming it renames the link.
      {"a link to the file",
       [&] {
         fs::rename(path, root_ + "/kept");
         fs::create_symlink("kept", path);
       }},
  };
  for (const auto& [what, swap] : swaps) {
    fs::remove_all(path);
    Write("a.avi", "probed");
    const auto pinned = PinnedFile::Pin(path);
    ASSERT_TRUE(pinned) << what;
    swap();
    EXPECT_FALSE(RenameNoReplace(*pinned, root_ + "/b.avi")) << what;
    EXPECT_FALSE(fs::exists(root_ + "/b.avi")) << what;
  }
}

TEST_F(FileSystemTest, ALinkFoundInASearchIsRenamedOnlyWhileItIsThatLink) {
  Write("real.avi", "x");
  fs::create_symlink("real.avi", root_ + "/link.avi");
  // Pinned by its path alone (an undo's), a link is refused outright.
  EXPECT_FALSE(PinnedFile::Pin(root_ + "/link.avi"));
  auto pinned = PinBeside(root_ + "/link.avi", nullptr);
  ASSERT_TRUE(pinned);
  // Another link to the same file, made while the first still exists.
  fs::create_symlink("real.avi", root_ + "/other.avi");
  fs::rename(root_ + "/other.avi", root_ + "/link.avi");
  EXPECT_FALSE(RenameNoReplace(*pinned, root_ + "/b.avi"));
  pinned = PinBeside(root_ + "/link.avi", nullptr);
  ASSERT_TRUE(pinned);
  EXPECT_TRUE(RenameNoReplace(*pinned, root_ + "/b.avi"));
  EXPECT_TRUE(fs::is_symlink(root_ + "/b.avi"));
  EXPECT_EQ(ReadText(root_ + "/real.avi"), "x");
}

// A hold that let its descriptor go renames only in the very folder it
// held, found again by its path.
TEST_F(FileSystemTest, AFolderLetGoIsFoundAgainOnlyWhileItIsTheSame) {
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    fs::remove_all(root_ + "/d");
    fs::remove_all(root_ + "/old");
    fs::create_directory(root_ + "/d");
    Write("d/a.avi", "pinned");
    const auto pinned = PinnedFile::Pin(root_ + "/d/a.avi");
    ASSERT_TRUE(pinned);
    pinned->impl().folder->LetGo();
    if (swapped) {
      fs::rename(root_ + "/d", root_ + "/old");
      fs::create_directory(root_ + "/d");
      Write("d/a.avi", "another");
    }
    EXPECT_EQ(static_cast<bool>(RenameNoReplace(*pinned, root_ + "/d/b.avi")),
              !swapped);
    EXPECT_EQ(fs::exists(root_ + "/d/b.avi"), !swapped);
    EXPECT_EQ(ReadText(root_ + "/d/" + (swapped ? "a.avi" : "b.avi")),
              swapped ? "another" : "pinned");
  }
}

TEST_F(FileSystemTest, RenameStaysInTheFolderThatWasPinned) {
  fs::create_directory(root_ + "/dropped");
  fs::create_directory(root_ + "/elsewhere");
  Write("dropped/a.avi", "inside");
  Write("elsewhere/a.avi", "outside");
  const auto pinned = PinnedFile::Pin(root_ + "/dropped/a.avi");
  ASSERT_TRUE(pinned);
  // The dropped folder is swapped for a link to another one.
  fs::rename(root_ + "/dropped", root_ + "/moved");
  fs::create_directory_symlink(root_ + "/elsewhere", root_ + "/dropped");
  EXPECT_TRUE(RenameNoReplace(*pinned, root_ + "/dropped/b.avi"));
  EXPECT_EQ(ReadText(root_ + "/moved/b.avi"), "inside");
  EXPECT_EQ(ReadText(root_ + "/elsewhere/a.avi"), "outside");
  EXPECT_FALSE(fs::exists(root_ + "/elsewhere/b.avi"));
}

TEST_F(FileSystemTest, NeighboursShareTheirFolderOnlyWithinIt) {
  fs::create_directory(root_ + "/sub");
  Write("a.avi", "a");
  Write("b.avi", "b");
  Write("sub/c.avi", "c");
  auto pinned = PinnedFile::Pin(root_ + "/a.avi");
  ASSERT_TRUE(pinned);
  std::optional<PinnedFile> a(std::move(*pinned));
  const auto b = PinBeside(root_ + "/b.avi", &a->impl());
  const auto c = PinBeside(root_ + "/sub/c.avi", &a->impl());
  ASSERT_TRUE(b && c);
  a.reset();  // the folder stays held for b
  EXPECT_TRUE(RenameNoReplace(*b, root_ + "/b2.avi"));
  EXPECT_TRUE(RenameNoReplace(*c, root_ + "/sub/c2.avi"));
  EXPECT_EQ(ReadText(root_ + "/b2.avi"), "b");
  EXPECT_EQ(ReadText(root_ + "/sub/c2.avi"), "c");
  // A neighbour in another folder lends it nothing.
  Write("x.avi", "root");
  Write("sub/x.avi", "sub");
  const auto x = PinBeside(root_ + "/x.avi", &c->impl());
  ASSERT_TRUE(x);
  EXPECT_TRUE(RenameNoReplace(*x, root_ + "/y.avi"));
  EXPECT_EQ(ReadText(root_ + "/y.avi"), "root");
  EXPECT_EQ(ReadText(root_ + "/sub/x.avi"), "sub");
}

TEST_F(FileSystemTest, ABorrowedHoldServesOnlyWhileItsPathNamesItsFolder) {
  fs::create_directory(root_ + "/sub");
  Write("sub/a.avi", "a");
  Write("sub/b.avi", "old b");
  const auto a = PinnedFile::Pin(root_ + "/sub/a.avi");
  ASSERT_TRUE(a);
  // While a's question waits, the folder moves and another takes its name.
  fs::rename(root_ + "/sub", root_ + "/sub.old");
  fs::create_directory(root_ + "/sub");
  Write("sub/b.avi", "new b");
  const auto b = PinBeside(root_ + "/sub/b.avi", &a->impl());
  ASSERT_TRUE(b);
  EXPECT_TRUE(RenameNoReplace(*b, root_ + "/sub/c.avi"));
  EXPECT_EQ(ReadText(root_ + "/sub/c.avi"), "new b");
  EXPECT_EQ(ReadText(root_ + "/sub.old/b.avi"), "old b");
}

TEST_F(FileSystemTest, FindEntryNamesWhatThePathNames) {
  Write("clip.avi", "x");
  fs::create_directory(root_ + "/dir");
  fs::create_directory_symlink(root_ + "/dir", root_ + "/link");
  fs::create_symlink(root_ + "/gone", root_ + "/dangling.avi");

  const auto file = FindEntry(root_ + "/clip.avi");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->name, "clip.avi");
  EXPECT_EQ(file->kind, EntryKind::kFile);
  const auto link = FindEntry(root_ + "/link");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->kind, EntryKind::kFolder);
  const auto dangling = FindEntry(root_ + "/dangling.avi");
  ASSERT_TRUE(dangling);
  EXPECT_EQ(dangling->kind, EntryKind::kFile);
  EXPECT_FALSE(FindEntry(root_ + "/dir/"));
  EXPECT_FALSE(FindEntry(root_ + "/missing"));
  EXPECT_FALSE(FindEntry(""));
  // What a path names is told by what a link leads to; nothing, by why.
  EXPECT_EQ(KindOf(root_ + "/link").value_or(EntryKind::kFile),
            EntryKind::kFolder);
  EXPECT_EQ(KindOf(root_ + "/clip.avi").value_or(EntryKind::kFolder),
            EntryKind::kFile);
  EXPECT_EQ(KindOf(root_ + "/dangling.avi").error(),
            std::errc::no_such_file_or_directory);
}

TEST_F(FileSystemTest, ListingSeesLinksAsFoldersAndKnowsItsFolder) {
  fs::create_directory(root_ + "/dir");
  fs::create_directory_symlink(root_ + "/dir", root_ + "/link");
  Write("f.avi", "x");

  FolderListing listing(root_ + "/");
  ASSERT_TRUE(listing.is_open());
  std::map<std::string, EntryKind> seen;
  while (const auto entry = listing.Next()) seen[entry->name] = entry->kind;
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen["dir"], EntryKind::kFolder);
  EXPECT_EQ(seen["link"], EntryKind::kFolder);
  EXPECT_EQ(seen["f.avi"], EntryKind::kFile);

  FolderListing through_link(root_ + "/link/");
  FolderListing direct(root_ + "/dir/");
  ASSERT_TRUE(through_link.identity() && direct.identity());
  EXPECT_EQ(*through_link.identity(), *direct.identity());
  EXPECT_FALSE(FolderListing(root_ + "/missing/").is_open());
}

TEST_F(FileSystemTest, ReadTextFileReadsRegularFilesUpToTheirFirstNul) {
  EXPECT_EQ(ReadText(Write("codec.txt", std::string("a\r\nb\0c", 6))),
            "a\r\nb");
  EXPECT_EQ(ReadText(Write("empty.txt", "")), "");
  // The bound counts the text, not what follows its end.
  const std::string text(1000, 'x');
  EXPECT_TRUE(ReadTextFile(Write("long.txt", text), 1000));
  EXPECT_FALSE(ReadTextFile(Write("long.txt", text), 999));
  EXPECT_TRUE(
      ReadTextFile(Write("z.txt", "ab" + std::string(200000, '\0')), 2));
  fs::create_directory(root_ + "/folder");
  EXPECT_FALSE(ReadText(root_ + "/folder"));
  EXPECT_FALSE(ReadText(root_ + "/missing"));
}

TEST_F(FileSystemTest, OpenRegularFileOpensNothingElse) {
  Write("file", "bytes");
  fs::create_symlink("file", root_ + "/link");
  fs::create_directory(root_ + "/folder");
  fs::create_symlink("/dev/zero", root_ + "/zero");
  ASSERT_EQ(::mkfifo((root_ + "/fifo").c_str(), 0600), 0);
  const struct {
    std::string path;
    bool opens;
  } cases[] = {
      {root_ + "/file", true},    {root_ + "/link", true},
      {root_ + "/folder", false}, {root_ + "/zero", false},
      {"/dev/zero", false},       {root_ + "/missing", false},
      {root_ + "/file/", false},  {root_ + "/fifo", false},
  };
  for (const auto& c : cases) {
    const UniqueFd fd = OpenRegularFile(c.path);
    EXPECT_EQ(fd.valid(), c.opens) << c.path;
    char byte = 0;
    if (fd.valid()) {
      EXPECT_EQ(::read(fd.get(), &byte, 1), 1) << c.path;
    }
  }
  const UniqueFd folder(::open(root_.c_str(), O_PATH | O_DIRECTORY));
  EXPECT_TRUE(OpenRegularFile(folder.get(), "link").valid());
  EXPECT_FALSE(OpenRegularFile(folder.get(), "zero").valid());
}

TEST_F(FileSystemTest, AFifoIsNeverOpenedNotEvenToBeRefused) {
  const std::string fifo = root_ + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("fifo", root_ + "/codec.txt");
  std::ifstream in(std::string(KADOTAG_TEST_DATA) + "/pal8_32x24.avi",
                   std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const std::vector<std::pair<const char*, std::function<void()>>> tries{
      {"open", [&] { EXPECT_FALSE(OpenRegularFile(fifo).valid()); }},
      {"text file", [&] { EXPECT_FALSE(ReadText(fifo)); }},
      {"text file by a link",
       [&] { EXPECT_FALSE(ReadText(root_ + "/codec.txt")); }},
      // The FIFO takes the place of a file between its pin and its open.
      {"pinned file",
       [&] {
         const auto pinned = PinnedFile::Pin(Write("p.avi", bytes));
         ASSERT_TRUE(pinned);
         ASSERT_EQ(::link(fifo.c_str(), (root_ + "/q.avi").c_str()), 0);
         fs::rename(root_ + "/q.avi", root_ + "/p.avi");
         EXPECT_FALSE(VideoReader().Facts(*pinned));
       }},
      {"batched probe, io_uring",
       [&] { ExpectBatchedRefuses(IoWay::kRing, fifo); }},
      {"batched probe, plain",
       [&] { ExpectBatchedRefuses(IoWay::kPlain, fifo); }},
  };
  for (const auto& [what, attempt] : tries) {
    const WaitingWriter writer(fifo);
    attempt();
    EXPECT_FALSE(writer.released()) << what;
  }
}

TEST_F(FileSystemTest, OnlyRegularFilesArePinnedAndOpened) {
  ASSERT_EQ(::mkfifo((root_ + "/x.avi").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ + "/zero.avi");
  for (const std::string& path :
       {root_ + "/x.avi", root_ + "/zero.avi", std::string("/dev/zero"), root_,
        root_ + "/", root_ + "/missing.avi", std::string("relative.avi")}) {
    EXPECT_FALSE(PinnedFile::Pin(path)) << path;
  }

  std::ifstream in(std::string(KADOTAG_TEST_DATA) + "/pal8_32x24.avi",
                   std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  const auto pinned = PinnedFile::Pin(Write("p.avi", bytes));
  ASSERT_TRUE(pinned);
  const VideoReader avi;
  // Palette behind the header: the facts come from its first 40 bytes.
  const auto facts = avi.Facts(*pinned);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->width, 32);
  EXPECT_EQ(facts->height, 24);
  EXPECT_EQ(facts->codec, "");
  // Another file put in its place after the pin is not read.
  Write("q.avi", bytes);
  fs::rename(root_ + "/q.avi", root_ + "/p.avi");
  EXPECT_FALSE(avi.Facts(*pinned));
}

// The probe reads the next files ahead, but each file is shown as it is at
// its own turn: what changed meanwhile is what it finds, even a change that
// keeps the file's size.
TEST_F(FileSystemTest, TheProbeTakesEachFileAsItIsAtItsTurn) {
  std::ifstream in(std::string(KADOTAG_TEST_DATA) + "/pal8_32x24.avi",
                   std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  fs::create_directory(root_ + "/sub");
  const std::vector<std::string> paths{
      Write("a.avi", bytes),     root_ + "/later.avi",  Write("b.avi", bytes),
      Write("sub/c.avi", bytes), Write("e.avi", bytes), root_ + "/missing.avi"};
  // Files changed within a second before they are read ahead are read
  // again at their turn whatever their times say: these are older.
  std::this_thread::sleep_for(1100ms);
  std::size_t handed_out = 0;
  VideoProbe probe(
      [&]() -> std::optional<std::string> {
        if (handed_out == paths.size()) return std::nullopt;
        return paths[handed_out++];
      },
      ProbeTurns::kEachAtItsTurn);

  const auto a = probe.Next();
  ASSERT_TRUE(a && a->facts && a->pinned);
  EXPECT_EQ(a->path, paths[0]);
  EXPECT_EQ(a->facts->width, 32);
  // Time for the files after a to be read ahead, as while a question waits.
  std::this_thread::sleep_for(100ms);
  Write("later.avi", bytes);
  Write("b.avi", std::string(bytes.size(), 'x'));
  fs::rename(root_ + "/sub", root_ + "/sub_moved");
  fs::create_directory(root_ + "/sub");
  Write("sub/c.avi", bytes);
  std::string wider = bytes;
  wider[64] = 40;  // the main header's frame width: 40, not 32
  Write("e.avi", wider);
  const auto later = probe.Next();
  ASSERT_TRUE(later);
  EXPECT_EQ(later->path, paths[1]);
  EXPECT_TRUE(later->facts && later->pinned);
  const auto b = probe.Next();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->path, paths[2]);
  EXPECT_FALSE(b->facts || b->pinned);
  // The folder's path leads to another folder now: its c.avi is the one.
  const auto c = probe.Next();
  ASSERT_TRUE(c && c->pinned);
  EXPECT_TRUE(RenameNoReplace(*c->pinned, root_ + "/sub/d.avi"));
  EXPECT_TRUE(fs::exists(root_ + "/sub/d.avi"));
  EXPECT_TRUE(fs::exists(root_ + "/sub_moved/c.avi"));
  const auto e = probe.Next();
  ASSERT_TRUE(e && e->facts);
  EXPECT_EQ(e->facts->width, 40);
  const auto missing = probe.Next();
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->facts || missing->pinned);
  EXPECT_FALSE(probe.Next());
}

}  // namespace
}  // namespace kadotag::platform
