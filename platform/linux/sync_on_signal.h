// Makes a file last when the program is ended by a signal: the signals that
// end a program are taken by a thread of its own, which syncs the file and
// then lets the signal end the program as it would have.
#pragma once

#include <signal.h>

#include <atomic>

#include "platform/linux/unique_fd.h"
#include "platform/linux/worker_thread.h"

namespace kadotag::platform {

class SyncOnSignal {
 public:
  // Must be made before the program starts any other thread, which then
  // inherit the signals' block. Where no thread can be had, the signals act
  // as they would without it.
  SyncOnSignal();
  ~SyncOnSignal();
  SyncOnSignal(const SyncOnSignal&) = delete;
  SyncOnSignal& operator=(const SyncOnSignal&) = delete;

  // The file to sync; -1 for none.
  void Watch(int fd) { fd_.store(fd); }

 private:
  void Wait();

  std::atomic<int> fd_{-1};
  sigset_t old_mask_{};
  UniqueFd signals_;
  UniqueFd stop_;
  WorkerThread thread_;
};

}  // namespace kadotag::platform
