/*
 * Checks that probing a batch of video files finds the same as probing them one at a time.
 * AwkwardTree lists a tree and then changes it on disk; ProbeAlone gives the expected results,
 * ProbeBatched or a VideoProbe the found ones, and ExpectSame compares them position by position.
 * The expected results are gathered after the changes, so both sides see the same disk. The tests
 * also cover io_uring calls made directly, a rename refused after the file was replaced, and
 * probing where no thread can be had.
 */
#include "platform/linux/batched_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/linux/pinned_file.h"
#include "platform/video.h"
#include "tests/support/linux/process_limit.h"
#include "tests/support/linux/thread_count.h"
#include "tests/support/temp_folder.h"

namespace kadotag::platform {
namespace {
namespace fs = std::filesystem;

std::string Bytes(const char* name) {
  std::ifstream in(std::string(KADOTAG_TEST_DATA) + "/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The probe of one file at a time, without neighbours: what every other
// way must find.
ProbedFile ProbeAlone(const std::string& path) {
  ProbedFile file;
  file.path = path;
  ErrorOr<PinnedFile> pinned = PinBeside(path, nullptr);
  if (!pinned) {
    file.facts = pinned.error();
    return file;
  }
  file.facts = VideoReader().Facts(*pinned);
  // The pin is kept only together with facts; ExpectSame relies on this when it reads the pin of a
  // file that has them.
  if (file.facts) file.pinned = std::move(*pinned);
  return file;
}

std::vector<ProbedFile> ProbeBatched(IoWay way,
                                     const std::vector<std::string>& paths) {
  // With an ample limit of open files the first run is published at 32 paths, the later ones at up
  // to 128: AwkwardTree's 90 paths make a run of 32 and, at Finish, one of 58.
  BatchedProbe probe(way, nullptr, FolderHolds::kLetGo);
  for (const std::string& path : paths) probe.Add(path);
  probe.Finish();
  std::vector<ProbedFile> probed;
  while (auto file = probe.Next()) {
    ProbedFile& out = probed.emplace_back();
    out.path = std::move(file->path);
    out.facts = std::move(file->facts);
    if (file->pin) out.pinned.emplace(std::move(file->pin));
  }
  return probed;
}

class BatchedProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ + "/many");
    fs::create_directories(root_ + "/replaced");
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = root_ + "/" + name;
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // A tree with every awkward case, listed, then changed as a listed tree
  // may be before its probe.
  std::vector<std::string> AwkwardTree() {
    const std::string avi = Bytes("pal8_32x24.avi");
    // The tests go by position in this list: 0 to 13 are the single cases, 14 to 88 the folder of
    // many, 89 is last.avi. A path put in between shifts the indices they use.
    std::vector<std::string> paths{
        Write("a.avi", avi),
        Write("mjpeg.avi", Bytes("mjpeg_48x32.avi")),
        Write("short.avi", avi.substr(0, 20)),
        Write("empty.avi", ""),
        Write("not_video.avi", Bytes("not_video.avi")),
        Write("fifo.avi", avi),
        root_ + "/link.avi",
        root_ + "/dangling.avi",
        root_ + "/folder.avi",
        root_ + "/missing.avi",
        Write("replaced/x.avi", avi),
        Write("replaced/y.avi", avi),
        "relative.avi",
        root_ + "/",
    };
    // Enough files in one folder for several runs.
    for (int i = 0; i < 75; ++i) {
      // Files 3, 10 and so on to 73 are junk, 11 of the 75. File 0 is a video, so index 14 has a
      // pin to compare the others with.
      paths.push_back(Write("many/" + std::to_string(i) + ".avi",
                            i % 7 == 3 ? std::string("junk") : avi));
    }
    paths.push_back(Write("last.avi", Bytes("rgb_32x24.avi")));

    // The path is listed as an ordinary file and only then becomes a FIFO, which could block a
    // probe that simply opened it for reading.
    fs::remove(root_ + "/fifo.avi");
    EXPECT_EQ(::mkfifo((root_ + "/fifo.avi").c_str(), 0600), 0);
    fs::create_symlink(root_ + "/a.avi", root_ + "/link.avi");
    fs::create_symlink(root_ + "/nowhere.avi", root_ + "/dangling.avi");
    fs::create_directory(root_ + "/folder.avi");
    // The listed folder moves away and a new one takes its name, holding y.avi alone: x.avi is
    // then missing, and y.avi is another file than the one listed.
    fs::rename(root_ + "/replaced", root_ + "/moved");
    fs::create_directory(root_ + "/replaced");
    Write("replaced/y.avi", Bytes("mjpeg_48x32.avi"));
    return paths;
  }

  const TempFolder folder_{"batched"};
  const std::string root_ = folder_.string();
};

void ExpectSame(const std::vector<ProbedFile>& found,
                const std::vector<ProbedFile>& expected) {
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(found[i].path, expected[i].path);
    EXPECT_EQ(found[i].pinned.has_value(), expected[i].pinned.has_value());
    ASSERT_EQ(static_cast<bool>(found[i].facts),
              static_cast<bool>(expected[i].facts));
    if (expected[i].facts) {
      EXPECT_EQ(found[i].facts->width, expected[i].facts->width);
      EXPECT_EQ(found[i].facts->height, expected[i].facts->height);
      EXPECT_EQ(found[i].facts->codec, expected[i].facts->codec);
      EXPECT_EQ(found[i].pinned->impl().inode,
                expected[i].pinned->impl().inode);
    } else {
      EXPECT_EQ(found[i].facts.error(), expected[i].facts.error());
    }
  }
}

TEST_F(BatchedProbeTest, FindsWhatTheProbeOfOneFileAtATimeFinds) {
  const std::vector<std::string> paths = AwkwardTree();
  std::vector<ProbedFile> expected;
  for (const std::string& path : paths) expected.push_back(ProbeAlone(path));
  // The tree does hold each case.
  ASSERT_TRUE(expected[0].facts && expected[1].facts && expected[6].facts);
  EXPECT_FALSE(expected[2].facts || expected[5].facts || expected[7].facts);
  // Indices 8, 10 and 11 are the folder named like a video, the x.avi that went away with its
  // folder, and the y.avi that took the listed one's place.
  EXPECT_EQ(expected[8].facts.error(), std::errc::is_a_directory);
  EXPECT_EQ(expected[10].facts.error(), std::errc::no_such_file_or_directory);
  EXPECT_EQ(expected[11].facts->width, 48);

  for (const IoWay way : {IoWay::kRing, IoWay::kPlain}) {
    SCOPED_TRACE(way == IoWay::kRing ? "io_uring" : "plain");
    const std::vector<ProbedFile> found = ProbeBatched(way, paths);
    ExpectSame(found, expected);
    // The files of one folder share one hold, across runs too.
    const std::size_t first = 14;
    // With a first run of 32, this folder's files fall into both runs, 18 and 57. The pointers
    // themselves are compared: Next swaps a hold on the same folder for the one handed out last.
    for (std::size_t i = first + 1; i < first + 75; ++i) {
      if (found[i].pinned) {
        EXPECT_EQ(found[i].pinned->impl().folder,
                  found[first].pinned->impl().folder);
      }
    }
  }
}

TEST_F(BatchedProbeTest, IoUringIsUsedWhereTheSystemAllowsIt) {
  const std::unique_ptr<IoRounds> ring = MakeIoRounds(IoWay::kRing);
  EXPECT_FALSE(MakeIoRounds(IoWay::kPlain)->batched());
  if (!ring->batched()) GTEST_SKIP() << "no io_uring on this system";
  // One call that succeeds and two that fail share a round: each result must land in its own call,
  // a failure as a negative errno.
  std::vector<IoCall> round(3);
  struct statx status {};
  round[0].kind = IoCall::Kind::kStatx;
  round[0].fd = AT_FDCWD;
  round[0].path = root_.c_str();
  round[0].status = &status;
  round[1].kind = IoCall::Kind::kOpenAt;
  round[1].fd = AT_FDCWD;
  round[1].path = "/nowhere/at/all";
  round[1].flags = O_RDONLY;
  round[2].kind = IoCall::Kind::kClose;
  round[2].fd = 1 << 20;
  ring->Run(round);
  EXPECT_EQ(round[0].result, 0);
  EXPECT_TRUE(S_ISDIR(status.stx_mode));
  EXPECT_EQ(round[1].result, -ENOENT);
  EXPECT_EQ(round[2].result, -EBADF);
}

// The probe finds the same, whether a batch is listed whole or asked a file
// at a time, and a file it pinned that changes on disk is still refused at
// its rename.
TEST_F(BatchedProbeTest, TheProbeOfABatchFindsWhatEachTurnFinds) {
  const std::vector<std::string> paths = AwkwardTree();
  std::vector<ProbedFile> expected;
  for (const std::string& path : paths) expected.push_back(ProbeAlone(path));
  std::vector<ProbedFile> found;
  for (const ProbeTurns turns :
       {ProbeTurns::kEachAtItsTurn, ProbeTurns::kAllAhead}) {
    SCOPED_TRACE(turns == ProbeTurns::kAllAhead ? "all ahead" : "each");
    std::size_t handed_out = 0;
    VideoProbe probe(
        [&]() -> std::optional<std::string> {
          if (handed_out == paths.size()) return std::nullopt;
          return paths[handed_out++];
        },
        turns);
    // BatchedProbe starts its threads only when its first run is published, so this count comes
    // before the first Next. The later one is taken while probe still lives, as its end joins
    // them.
    const std::size_t threads = ThreadCount();
    found.clear();
    while (auto file = probe.Next()) found.push_back(std::move(*file));
    ExpectSame(found, expected);
    // It probes in batches: their threads are there.
    EXPECT_GE(ThreadCount(), threads + 2);
  }

  const ProbedFile& last = found.back();
  ASSERT_TRUE(last.pinned);
  // The new file has the same bytes as last.avi, so the rename must be refused for which file it
  // is, not for what it holds.
  Write("other.avi", Bytes("rgb_32x24.avi"));
  fs::rename(root_ + "/other.avi", last.path);
  const ErrorOr<Success> renamed =
      RenameNoReplace(*last.pinned, root_ + "/renamed.avi");
  EXPECT_FALSE(renamed);
  EXPECT_EQ(renamed.error(), KadotagError::kFileChanged);
  EXPECT_FALSE(fs::exists(root_ + "/renamed.avi"));
}

// At the user's limit of processes no thread can be had, not even the
// ring's own workers: the caller probes, and what the ring gives up is made
// plainly.
TEST_F(BatchedProbeTest, AtTheUsersLimitOfProcessesFindsWhatEachTurnFinds) {
  std::vector<std::string> paths;
  // Neighbours differ in size and codec, so a result given to the wrong path shows. The 41 paths
  // in all are more than a first run of 32.
  for (int i = 0; i < 40; ++i) {
    paths.push_back(Write("many/" + std::to_string(i) + ".avi",
                          Bytes(i % 2 ? "mjpeg_48x32.avi" : "rgb_32x24.avi")));
  }
  paths.push_back(Write("not_video.avi", Bytes("not_video.avi")));
  ExpectAtProcessLimit([&] {
    const std::vector<ProbedFile> found = ProbeBatched(IoWay::kRing, paths);
    // The value returned tells what went wrong: 1 a wrong count, 2 facts unlike those of the lone
    // probe, 3 a first or last file not as expected. The count is checked first, as the loop
    // indexes found by the size of paths.
    if (found.size() != paths.size()) return 1;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      const ProbedFile alone = ProbeAlone(paths[i]);
      if (static_cast<bool>(found[i].facts) != static_cast<bool>(alone.facts) ||
          (alone.facts && (found[i].facts->width != alone.facts->width ||
                           found[i].facts->codec != alone.facts->codec))) {
        return 2;
      }
    }
    // Each file but the last is a video file.
    return found.front().facts && !found.back().facts ? 0 : 3;
  });
}

}  // namespace
}  // namespace kadotag::platform
