// Headers read ahead land in the page cache; what is no regular file is
// never opened; the thread is gone with the object.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/platform.h"
#include "platform/posix/unique_fd.h"

namespace kadotag::platform {
namespace {
namespace fs = std::filesystem;

// The kernel keeps one entry in /proc/self/task for each live thread, so counting the entries also
// finds threads that the tested object started and never joined.
std::size_t ThreadCount() {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Whether the first page of the file is in the page cache.
bool FirstPageCached(const std::string& path) {
  // Mapping the file reads nothing by itself, and mincore reports residency without touching the
  // page, so asking does not bring in what is being asked about. Bit 0 of the result byte is the
  // residency flag. A file that can't be opened or mapped counts as not cached.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY));
  const long page = ::sysconf(_SC_PAGESIZE);
  void* const map = ::mmap(nullptr, page, PROT_READ, MAP_SHARED, fd.get(), 0);
  if (map == MAP_FAILED) return false;
  unsigned char resident = 0;
  const bool cached = ::mincore(map, page, &resident) == 0 && (resident & 1);
  ::munmap(map, page);
  return cached;
}

class FileReadAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        fs::temp_directory_path().string() + "/kadotag-ahead-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards; the slash
    // added to root_ lets tests append bare file names.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern + "/";
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

TEST_F(FileReadAheadTest, BringsTheHeaderIntoThePageCache) {
  const std::string path = root_ + "clip.avi";
  // The temporary stream is destroyed at the end of this statement, so all bytes have reached the
  // kernel before the sync below.
  std::ofstream(path, std::ios::binary) << std::string(256 * 1024, 'a');
  {
    // POSIX_FADV_DONTNEED leaves dirty pages in the cache, hence the fdatasync first.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY));
    ::fdatasync(fd.get());
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
  }
  if (FirstPageCached(path)) {
    GTEST_SKIP() << "this file system keeps the file in memory anyway";
  }
  FileReadAhead read_ahead;
  read_ahead.Expect(path);
  // Expect only queues the path and the kernel reads in the background, so the result is polled
  // for, with a limit that turns a lost hint into a failure instead of a hang.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!FirstPageCached(path) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(FirstPageCached(path));
}

TEST_F(FileReadAheadTest, PassesOverWhatIsNoFileAndLeavesNoThread) {
  const std::size_t before = ThreadCount();
  const std::string fifo = root_ + "fifo.avi";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(root_ + "folder.avi");
  std::ofstream(root_ + "a.avi") << "a";
  {
    FileReadAhead read_ahead;
    for (const std::string& path :
         {fifo, root_ + "missing.avi", root_ + "folder.avi",
          std::string("/dev/null"), root_ + "a.avi"}) {
      read_ahead.Expect(path);
    }
    // A writer waiting on the FIFO would go on if anything opened it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Opening a FIFO for writing without blocking fails with ENXIO as long as no reader has it
    // open.
    EXPECT_EQ(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK), -1);
    EXPECT_EQ(errno, ENXIO);
  }
  EXPECT_EQ(ThreadCount(), before);
  {
    FileReadAhead unused;  // never asked: never started
  }
  EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
}  // namespace kadotag::platform
