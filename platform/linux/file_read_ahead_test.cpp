// Headers read ahead while a question waits land in the page cache; what is
// no regular file is never opened; the thread is gone with the object.
#include "platform/linux/file_read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/linux/unique_fd.h"
#include "tests/support/linux/thread_count.h"
#include "tests/support/temp_folder.h"

namespace kadotag::platform {
namespace {
namespace fs = std::filesystem;

// Whether the first page of the file is in the page cache.
bool FirstPageCached(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY));
  const long page = ::sysconf(_SC_PAGESIZE);
  void* const map = ::mmap(nullptr, page, PROT_READ, MAP_SHARED, fd.get(), 0);
  if (map == MAP_FAILED) return false;
  unsigned char resident = 0;
  const bool cached = ::mincore(map, page, &resident) == 0 && (resident & 1);
  ::munmap(map, page);
  return cached;
}

// As the batch does: a hint for the next file, then a question that waits
// for its answer long enough for the reading to start.
void AskAndWait(FileReadAhead& read_ahead) {
  read_ahead.Expect("/nonexistent/next.avi");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

class FileReadAheadTest : public ::testing::Test {
 protected:
  const TempFolder folder_{"ahead"};
  const std::string root_ = folder_.string() + "/";
};

TEST_F(FileReadAheadTest, BringsTheHeaderIntoThePageCacheWhileAQuestionWaits) {
  const std::string path = root_ + "clip.avi";
  std::ofstream(path, std::ios::binary) << std::string(256 * 1024, 'a');
  {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY));
    ::fdatasync(fd.get());
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_DONTNEED);
  }
  if (FirstPageCached(path)) {
    GTEST_SKIP() << "this file system keeps the file in memory anyway";
  }
  FileReadAhead read_ahead;
  AskAndWait(read_ahead);
  read_ahead.Expect(path);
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
  // A writer waiting on the FIFO goes on once anything opens it to read.
  std::atomic<bool> writer_went_on{false};
  std::thread writer([&] {
    const UniqueFd fd(::open(fifo.c_str(), O_WRONLY));
    writer_went_on = true;
  });
  {
    FileReadAhead read_ahead;
    AskAndWait(read_ahead);
    for (const std::string& path :
         {fifo, root_ + "missing.avi", root_ + "folder.avi",
          std::string("/dev/null"), root_ + "a.avi"}) {
      read_ahead.Expect(path);
    }
    EXPECT_EQ(ThreadCount(), before + 2);  // the writer's and its own
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_FALSE(writer_went_on);
  const UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  writer.join();
  EXPECT_EQ(ThreadCountSettlingAt(before), before);
  {
    FileReadAhead unused;  // never asked: never started
  }
  EXPECT_EQ(ThreadCountSettlingAt(before), before);
}

}  // namespace
}  // namespace kadotag::platform
