// Folder listings ahead of the walk. Worker threads read the folders below
// the walk's root, each whole, and keep them until the walk's listing of
// that folder takes them: a cold disk serves many outstanding reads at
// once where the walk alone would ask for one at a time, and with warm
// caches the reading is off the walk's thread.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/linux/folder_read.h"
#include "platform/linux/unique_fd.h"
#include "platform/linux/worker_thread.h"

namespace kadotag::platform {
namespace {

// Enough threads to keep a disk's queue full; more only add contention.
constexpr std::size_t kMaxThreads = 16;
// Longer than a folder's read from the caches.
constexpr auto kSlowRead = std::chrono::microseconds(200);
// Folders waiting to be read; a subtree beyond is read by the walk.
constexpr std::size_t kMaxPending = 1 << 16;
// Listings read and not yet taken; the workers wait beyond this.
constexpr std::size_t kMaxHeldBytes = 16 << 20;

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

// Blocks this thread has read from a disk so far.
long DiskReads() {
  struct rusage usage;
  return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_inblock : 0;
}

}  // namespace

bool OnProc(int fd, uint64_t device) {
  // /proc has no disk of its own: others have a real device number and need
  // no further call.
  if (major(device) != 0) return false;
  struct statfs fs;
  return ::fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

EntryKind KindAt(int fd, const char* name, bool on_proc) {
  struct stat st;
  if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return EntryKind::kFile;
  }
  if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
  if (!S_ISLNK(st.st_mode) || on_proc) return EntryKind::kFile;
  // A link that leads through one of /proc's (cwd, root, fd: what some
  // process holds open, this one's own among them) is not followed, wherever
  // the link itself lies: it leads out of the folders named.
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_MAGICLINKS;
  const long folder = ::syscall(SYS_openat2, fd, name, &how, sizeof how);
  if (folder >= 0) {
    ::close(static_cast<int>(folder));
    return EntryKind::kFolder;
  }
  // A kernel without openat2 can't tell them apart.
  if (errno != ENOSYS) return EntryKind::kFile;
  return ::fstatat(fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode)
             ? EntryKind::kFolder
             : EntryKind::kFile;
}

std::unique_ptr<FolderRead> ReadFolder(const std::string& folder) {
  auto read = std::make_unique<FolderRead>();
  UniqueFd fd(
      ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return read;
  read->open = true;
  struct stat st;
  if (::fstat(fd.get(), &st) == 0) {
    read->identity = FolderId{st.st_dev, st.st_ino};
    read->on_proc = OnProc(fd.get(), st.st_dev);
  }
  alignas(LinuxDirent64) char buffer[32768];
  for (;;) {
    const long n = ::syscall(SYS_getdents64, fd.get(), buffer, sizeof buffer);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      at += entry->d_reclen;
      EntryKind kind = EntryKind::kFile;
      if (entry->d_type == DT_DIR) {
        kind = EntryKind::kFolder;
      } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
        // Only here is the type unknown; a link is what it leads to.
        kind = KindAt(fd.get(), entry->d_name, read->on_proc);
      }
      read->names.append(entry->d_name, std::strlen(entry->d_name) + 1);
      read->kinds.push_back(kind);
    }
  }
  return read;
}

struct FolderWalk::Impl {
  enum class State { kPending, kReading, kRead };
  struct Slot {
    State state = State::kPending;
    std::unique_ptr<FolderRead> read;
  };

  std::mutex mutex;
  std::condition_variable work;
  // Last in, first out: the workers go deep first, as the walk does.
  std::vector<std::string> pending;
  std::unordered_map<std::string, Slot> slots;
  // Folders whose subfolders were handed on: a link back up ends there.
  std::set<FolderId> seen;
  std::size_t held_bytes = 0;
  long walk_disk_reads = 0;  // the walk's thread's count
  bool stop = false;
  std::vector<WorkerThread> threads;

  // With the lock held.
  void Start() {
    WorkerThread thread;
    // Without a thread the walk reads on its own.
    if (thread.Start([this] { Work(); })) threads.push_back(std::move(thread));
  }

  bool HasWork() const {
    return !pending.empty() && held_bytes < kMaxHeldBytes;
  }

  void Work() {
    long disk_reads = DiskReads();
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      // Idle workers stay for folders the walk may hand on later.
      work.wait(lock, [this] { return stop || HasWork(); });
      if (stop) break;
      std::string folder = std::move(pending.back());
      pending.pop_back();
      const auto slot = slots.find(folder);
      // Taken by the walk meanwhile.
      if (slot == slots.end() || slot->second.state != State::kPending)
        continue;
      slot->second.state = State::kReading;
      lock.unlock();
      std::unique_ptr<FolderRead> read = Read(folder, lock, disk_reads);
      // The walk may have read it itself meanwhile: then this one goes.
      const auto read_slot = slots.find(folder);
      if (read_slot != slots.end() &&
          read_slot->second.state == State::kReading) {
        if (read->on_proc) {
          // Read as this thread sees it: the walk reads it again itself.
          slots.erase(read_slot);
        } else {
          held_bytes += read->bytes();
          read_slot->second = Slot{State::kRead, std::move(read)};
        }
      }
    }
  }

  // Reads folder without the lock and returns with it held, its subfolders
  // handed on to the workers.
  // disk_reads: the reading thread's count of disk reads when last asked.
  std::unique_ptr<FolderRead> Read(const std::string& folder,
                                   std::unique_lock<std::mutex>& lock,
                                   long& disk_reads) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<FolderRead> read = ReadFolder(folder);
    // From the caches a read takes microseconds: only a slow one is worth
    // asking whether it went to the disk.
    bool waited = false;
    if (std::chrono::steady_clock::now() - start > kSlowRead) {
      const long reads_now = DiskReads();
      waited = reads_now != disk_reads;
      disk_reads = reads_now;
    }
    lock.lock();
    // Below a folder of /proc the walk reads alone.
    if (stop || read->on_proc || !read->identity ||
        !seen.insert(*read->identity).second) {
      return read;
    }
    // While the caches serve the walk, it reads alone: a thread, once
    // started, makes every later system call and allocation of the process
    // dearer.
    if (threads.empty() && !waited) return read;
    std::vector<std::string> subfolders;
    std::size_t index = 0;
    for (const char* name = read->names.data();
         name != read->names.data() + read->names.size();
         name += std::strlen(name) + 1, ++index) {
      if (read->kinds[index] == EntryKind::kFolder &&
          std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
        subfolders.push_back(folder + name + "/");
      }
    }
    // The first subfolders are the ones the walk needs soonest.
    const std::size_t room =
        kMaxPending - std::min(kMaxPending, pending.size());
    std::size_t handed_on = 0;
    for (std::size_t i = std::min(room, subfolders.size()); i-- > 0;) {
      if (slots.try_emplace(subfolders[i]).second) {
        pending.push_back(std::move(subfolders[i]));
        ++handed_on;
      }
    }
    // Only a read that had to go to the disk calls for more threads, as
    // many as there are folders waiting: with warm caches they would take
    // the walk's processor time instead.
    while (waited && pending.size() > threads.size() &&
           threads.size() < kMaxThreads) {
      const std::size_t before = threads.size();
      Start();
      if (threads.size() == before) break;
    }
    for (std::size_t i = 0; i < std::min(handed_on, threads.size()); ++i) {
      work.notify_one();
    }
    return read;
  }
};

std::unique_ptr<FolderRead> TakeFolderRead(FolderWalk::Impl& prefetch,
                                           const std::string& folder) {
  using State = FolderWalk::Impl::State;
  std::unique_lock<std::mutex> lock(prefetch.mutex);
  const auto slot = prefetch.slots.find(folder);
  if (slot != prefetch.slots.end() && slot->second.state == State::kRead) {
    std::unique_ptr<FolderRead> read = std::move(slot->second.read);
    prefetch.held_bytes -= read->bytes();
    prefetch.slots.erase(slot);
    prefetch.work.notify_one();
    return read;
  }
  // Not read yet, or never to be (reached through a link): read here, its
  // subfolders handed on all the same. Never wait for a worker: one kept
  // from the processor would hold up the walk, and a read of a folder that
  // a worker is reading waits for the same disk reads at most.
  if (slot != prefetch.slots.end()) prefetch.slots.erase(slot);
  lock.unlock();
  return prefetch.Read(folder, lock, prefetch.walk_disk_reads);
}

FolderWalk::FolderWalk(const std::string& root)
    : impl_(std::make_unique<Impl>()) {
  std::string folder = root;
  if (folder.empty() || folder.back() != '/') folder += '/';
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->slots.try_emplace(folder);
  impl_->pending.push_back(std::move(folder));
  impl_->walk_disk_reads = DiskReads();
}

void StartReadingAhead(FolderWalk& walk) {
  FolderWalk::Impl& impl = walk.impl();
  std::lock_guard<std::mutex> lock(impl.mutex);
  while (impl.threads.size() < kMaxThreads) {
    const std::size_t before = impl.threads.size();
    impl.Start();
    if (impl.threads.size() == before) break;
  }
}

FolderWalk::~FolderWalk() {
  std::vector<WorkerThread> threads;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stop = true;
    // No worker starts another once stop is set.
    threads.swap(impl_->threads);
  }
  impl_->work.notify_all();
  for (WorkerThread& thread : threads) thread.Join();
}

}  // namespace kadotag::platform
