// The next files' headers brought into the page cache while a question
// waits, on a thread of their own: looking up a path on a cold disk blocks,
// and the question must not wait for it.
#include <fcntl.h>
#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/platform.h"
#include "platform/posix/unique_fd.h"
#include "platform/posix/worker_thread.h"

namespace kadotag::platform {
namespace {

// More than the probe reads of a header list; the kernel reads ahead in
// such pieces anyway.
constexpr off_t kHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxPending = 64;

void WarmHeader(const std::string& path) {
  // Only regular files: opening a device or a FIFO may do more than read.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  UniqueFd fd(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return;
  }
  ::posix_fadvise(fd.get(), 0, kHeaderBytes, POSIX_FADV_WILLNEED);
}

}  // namespace

struct FileReadAhead::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::string> pending;
  bool stop = false;
  WorkerThread thread;

  void Work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || !pending.empty(); });
      if (stop) return;
      const std::string path = std::move(pending.front());
      pending.pop_front();
      lock.unlock();
      WarmHeader(path);
      lock.lock();
    }
  }
};

FileReadAhead::FileReadAhead() : impl_(std::make_unique<Impl>()) {}

FileReadAhead::~FileReadAhead() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stop = true;
  }
  impl_->wake.notify_all();
  impl_->thread.Join();
}

void FileReadAhead::Expect(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Far behind: the oldest hints are stale by now.
    if (impl_->pending.size() >= kMaxPending) impl_->pending.pop_front();
    impl_->pending.push_back(path);
    if (!impl_->thread.started() &&
        !impl_->thread.Start([impl = impl_.get()] { impl->Work(); })) {
      impl_->pending.clear();  // no thread: the probe reads cold
      return;
    }
  }
  impl_->wake.notify_one();
}

}  // namespace kadotag::platform
