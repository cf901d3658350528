// Folder listings ahead of the walk: worker threads read the folders below
// the walk's root with getdents, so that the kernel holds their inodes and
// entries when the walk's own listing comes. A cold disk serves many
// outstanding reads at once; the walk alone would ask for one at a time.
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/unique_fd.h"

namespace kadotag::platform {
namespace {

// Enough threads to keep a disk's queue full; more only add contention.
constexpr std::size_t kMaxThreads = 16;
// Longer than a listing takes from the caches.
constexpr auto kDiskWait = std::chrono::microseconds(500);
// Folders waiting to be listed; beyond this a subtree is left to the walk.
constexpr std::size_t kMaxPending = 1 << 16;

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

}  // namespace

struct FolderPrefetch::Impl {
  std::mutex mutex;
  std::condition_variable wake;
  // Last in, first out: the workers go deep first, as the walk does.
  std::vector<std::string> pending;
  std::size_t busy = 0;
  bool stop = false;
  std::vector<std::thread> threads;

  void Start() {
    try {
      threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // No thread to be had: the walk lists on its own.
    }
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stop || !pending.empty() || busy == 0; });
      if (stop || pending.empty()) break;
      std::string folder = std::move(pending.back());
      pending.pop_back();
      ++busy;
      lock.unlock();
      const auto start = std::chrono::steady_clock::now();
      std::vector<std::string> subfolders = List(folder);
      // Only a listing that waited for the disk calls for more threads:
      // with warm caches they would take the walk's processor time instead.
      const bool waited =
          std::chrono::steady_clock::now() - start > kDiskWait;
      lock.lock();
      --busy;
      if (stop) break;
      // The first subfolders are the ones the walk needs soonest.
      std::size_t room = kMaxPending - std::min(kMaxPending, pending.size());
      for (std::size_t i = std::min(room, subfolders.size()); i-- > 0;) {
        pending.push_back(std::move(subfolders[i]));
      }
      if (waited && pending.size() > threads.size() &&
          threads.size() < kMaxThreads) {
        Start();
      }
      // Idle workers wait for folders, or see that none are left.
      wake.notify_all();
    }
    wake.notify_all();
  }

  // The subfolders of folder (not followed through links), in listing
  // order; reading them is what brings the folder into the caches.
  std::vector<std::string> List(const std::string& folder) {
    std::vector<std::string> subfolders;
    UniqueFd fd(::open(folder.c_str(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return subfolders;
    alignas(LinuxDirent64) char buffer[32768];
    for (;;) {
      const long n = ::syscall(SYS_getdents64, fd.get(), buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
        at += entry->d_reclen;
        if (entry->d_type != DT_DIR || std::strcmp(entry->d_name, ".") == 0 ||
            std::strcmp(entry->d_name, "..") == 0) {
          continue;
        }
        subfolders.push_back(folder + entry->d_name + "/");
      }
      std::lock_guard<std::mutex> guard(mutex);
      if (stop) break;
    }
    return subfolders;
  }
};

FolderPrefetch::FolderPrefetch(const std::string& root)
    : impl_(std::make_unique<Impl>()) {
  std::string folder = root;
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->pending.push_back(std::move(folder));
  impl_->Start();
}

FolderPrefetch::~FolderPrefetch() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stop = true;
    // No worker starts another once stop is set.
    threads.swap(impl_->threads);
  }
  impl_->wake.notify_all();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace kadotag::platform
