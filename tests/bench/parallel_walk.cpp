// The floor for a cold walk: the least a program can do to list every AVI
// file of a tree, with many threads reading folders at once (getdents, no
// stat). Prints the paths, unsorted. Usage: parallel_walk ROOT [THREADS]
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Lists the AVI files of a tree with a pool of threads that share one stack of folders still to
// read. Each worker takes a folder, reads its raw directory records without the lock, prints the
// matches and puts the subfolders back on the stack. The walk ends when the stack is empty and no
// worker is still reading.
struct Dirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

std::mutex mutex;
std::condition_variable wake;
std::vector<std::string> pending;
// Folders taken from pending and still being read; guarded by mutex, as pending is.
int busy = 0;

void List(const std::string& folder, std::vector<std::string>& subfolders,
          std::string& found) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(Dirent64) char buffer[32768];
  for (long n;
       (n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0;) {
    for (long at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const Dirent64*>(buffer + at);
      // Records vary in length, so only d_reclen leads to the next one.
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (entry->d_type == DT_DIR) {
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
          subfolders.push_back(folder + name + "/");
        }
        continue;
      }
      const std::size_t length = std::strlen(name);
      if (length >= 4 && ::strcasecmp(name + length - 4, ".avi") == 0) {
        found += folder;
        found += name;
        found += '\n';
      }
    }
  }
  ::close(fd);
}

void Work() {
  std::vector<std::string> subfolders;
  std::string found;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    // An empty stack alone is not the end: a busy worker may still bring subfolders.
    wake.wait(lock, [] { return !pending.empty() || busy == 0; });
    if (pending.empty()) break;
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    ++busy;
    lock.unlock();
    subfolders.clear();
    found.clear();
    List(folder, subfolders, found);
    // One write per folder, outside the lock, so printing doesn't hold up the other workers.
    std::fwrite(found.data(), 1, found.size(), stdout);
    lock.lock();
    --busy;
    for (std::string& subfolder : subfolders) {
      pending.push_back(std::move(subfolder));
    }
    // Wakes all: there may be several new folders, or the walk is over and each waiting worker
    // must leave.
    wake.notify_all();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string root = argv[1];
  if (root.back() != '/') root += '/';
  const int threads = argc > 2 ? std::atoi(argv[2]) : 16;
  pending.push_back(root);
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) workers.emplace_back(Work);
  for (std::thread& worker : workers) worker.join();
  return 0;
}
