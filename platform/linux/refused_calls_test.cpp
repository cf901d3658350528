// System calls that fail as some file systems and kernels make them fail,
// stood in for here: the test program's own definitions come before the
// libraries', and pass each call on until a test asks them to refuse it.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/linux/io_rounds.h"
#include "tests/support/temp_folder.h"

namespace {

std::atomic<bool> no_renameat2{false};
std::atomic<bool> no_links{false};
std::atomic<bool> ring_busy{false};

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat2(int from_folder, const char* from, int to_folder,
                         const char* to, unsigned flags) {
  if (no_renameat2) {
    errno = EINVAL;
    return -1;
  }
  using Call = int (*)(int, const char*, int, const char*, unsigned);
  return Next<Call>("renameat2")(from_folder, from, to_folder, to, flags);
}

extern "C" int linkat(int from_folder, const char* from, int to_folder,
                      const char* to, int flags) {
  if (no_links) {
    errno = EPERM;
    return -1;
  }
  using Call = int (*)(int, const char*, int, const char*, int);
  return Next<Call>("linkat")(from_folder, from, to_folder, to, flags);
}

extern "C" int io_uring_submit_and_wait(io_uring* ring, unsigned wait_nr) {
  if (ring_busy) return -EINTR;
  using Call = int (*)(io_uring*, unsigned);
  return Next<Call>("io_uring_submit_and_wait")(ring, wait_nr);
}

namespace kadotag::platform {
namespace {
namespace fs = std::filesystem;

class RefusedCallsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    no_renameat2 = false;
    no_links = false;
    ring_busy = false;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    return root_ + "/" + name;
  }
  const TempFolder folder_{"refused"};
  const std::string root_ = folder_.string();
};

// Where the file system has neither, a rename that might replace whatever
// reaches the new name first is never made.
TEST_F(RefusedCallsTest, WithoutNoReplaceRenameOrLinksNothingIsRenamed) {
  const std::string path = Write("a.avi", "a");
  const auto pinned = PinnedFile::Pin(path);
  ASSERT_TRUE(pinned);
  no_renameat2 = true;
  no_links = true;
  const ErrorOr<Success> renamed = RenameNoReplace(*pinned, root_ + "/b.avi");
  EXPECT_FALSE(renamed);
  EXPECT_EQ(renamed.error(), std::errc::operation_not_supported);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(fs::exists(root_ + "/b.avi"));
  // Links alone still serve, and never replace.
  no_links = false;
  Write("taken.avi", "keep");
  EXPECT_FALSE(RenameNoReplace(*pinned, root_ + "/taken.avi"));
  EXPECT_TRUE(RenameNoReplace(*pinned, root_ + "/b.avi"));
  EXPECT_FALSE(fs::exists(path));
  std::ifstream taken(root_ + "/taken.avi");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "keep");
}

// A ring that only ever asks to be tried again is given up, and its round
// made plainly.
TEST_F(RefusedCallsTest, ARingThatNeverTakesItsCallsEndsInPlainCalls) {
  const std::unique_ptr<IoRounds> rounds = MakeIoRounds(IoWay::kRing);
  if (!rounds->batched()) GTEST_SKIP() << "no io_uring here";
  Write("a", "x");
  std::vector<struct statx> status(2);
  std::vector<IoCall> round(2);
  for (std::size_t i = 0; i < round.size(); ++i) {
    round[i].kind = IoCall::Kind::kStatx;
    round[i].fd = AT_FDCWD;
    round[i].status = &status[i];
  }
  const std::string present = root_ + "/a";
  const std::string missing = root_ + "/missing";
  round[0].path = present.c_str();
  round[1].path = missing.c_str();
  ring_busy = true;
  rounds->Run(round);
  EXPECT_EQ(round[0].result, 0);
  EXPECT_EQ(status[0].stx_size, 1u);
  EXPECT_EQ(round[1].result, -ENOENT);
  EXPECT_FALSE(rounds->batched());
}

}  // namespace
}  // namespace kadotag::platform
