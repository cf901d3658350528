// The next files' headers brought into the page cache while a question
// waits, on a thread of their own: looking up a path on a cold disk blocks,
// and the question must not wait for it.
#include "platform/linux/file_read_ahead.h"

#include <fcntl.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/linux/pinned_file.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/worker_thread.h"

namespace kadotag::platform {
namespace {

// More than the probe reads of a header list; the kernel reads ahead in
// such pieces anyway.
constexpr off_t kHeaderBytes = 64 * 1024;
constexpr std::size_t kMaxPending = 16;
// Far below a person's time to answer, far above a script's.
constexpr auto kSettle = std::chrono::milliseconds(10);

void WarmHeader(const std::string& path) {
  // Only regular files: opening a device or a FIFO may do more than read.
  const UniqueFd fd = OpenRegularFile(path);
  if (fd.valid())
    ::posix_fadvise(fd.get(), 0, kHeaderBytes, POSIX_FADV_WILLNEED);
}

}  // namespace

struct FileReadAhead::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::string> pending;
  std::chrono::steady_clock::time_point last_hint;
  bool stop = false;
  WorkerThread thread;

  void Work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || !pending.empty(); });
      // Only once the batch has stayed on one question a while: answers
      // that come at once (a script's) need no help, and the reads would
      // only compete with the batch.
      while (!stop && std::chrono::steady_clock::now() < last_hint + kSettle) {
        wake.wait_until(lock, last_hint + kSettle);
      }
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
  bool waiting = false;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const auto now = std::chrono::steady_clock::now();
    // The first hint after a question has waited starts the thread; until
    // then the batch runs on as fast as its answers come, and alone: a
    // thread, once started, makes every later system call and allocation of
    // the process dearer.
    const bool question_waited =
        !impl_->pending.empty() && now - impl_->last_hint >= kSettle;
    // The oldest hints are for files whose turn has come by now.
    if (impl_->pending.size() >= kMaxPending) impl_->pending.pop_front();
    waiting = impl_->pending.empty();
    impl_->pending.push_back(path);
    impl_->last_hint = now;
    if (!impl_->thread.started()) {
      if (!question_waited) return;
      if (!impl_->thread.Start([impl = impl_.get()] { impl->Work(); })) {
        impl_->pending.clear();  // no thread: the probe reads cold
        return;
      }
    }
  }
  // Otherwise the thread looks again when the batch has settled.
  if (waiting) impl_->wake.notify_one();
}

}  // namespace kadotag::platform
