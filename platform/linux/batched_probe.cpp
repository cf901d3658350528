// Runs of consecutive paths go to the threads, each run probed in rounds;
// the runs come back in their order.
#include "platform/linux/batched_probe.h"

#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/linux/probe_in_rounds.h"
#include "platform/linux/worker_thread.h"

namespace kadotag::platform {
namespace {

// Files a round holds: the first run few, so that its files are handed out
// soon; the later ones enough that a trip to the kernel, and a thread's
// wait for its answers, are shared by many.
constexpr std::size_t kFirstRunSize = 32;
constexpr std::size_t kRunSize = 128;
// Two threads keep both halves of a round busy: while one waits for the
// kernel, the other reads its answers.
constexpr std::size_t kThreads = 2;

// A run's round holds up to three descriptors a file (its folder, a look at
// its name, the file opened): under a low limit of open files the runs are
// shorter, leaving room for the rest of the program.
// held_ahead: runs' worth of files whose folders stay held after their run.
std::size_t RunSizeWithin(std::size_t wanted, std::size_t held_ahead) {
  constexpr std::size_t kLeftForOthers = 32;
  struct rlimit limit;
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY) {
    return wanted;
  }
  const std::size_t room =
      limit.rlim_cur > kLeftForOthers ? limit.rlim_cur - kLeftForOthers : 0;
  return std::clamp<std::size_t>(room / (3 * (kThreads + 1) + held_ahead), 1,
                                 wanted);
}

// Files probed ahead of their turns, at most: a batch listed whole; one
// whose turns each look again, with the folders of these files held, for
// which a few runs ahead keep the threads busy.
constexpr std::size_t kAheadLettingGo = 1024;
constexpr std::size_t kRunsAheadKeeping = 4;

struct Run {
  std::vector<std::string> paths;
  std::vector<ProbedInRound> probed;
  std::size_t handed_out = 0;
  bool taken = false;
  bool done = false;
};

}  // namespace

struct BatchedProbe::Impl {
  IoWay way;
  FolderHolds holds = FolderHolds::kLetGo;
  std::size_t first_run_size = 0;
  std::size_t run_size = 0;
  std::size_t ahead = 0;
  NewNameOf new_name_of;
  mutable std::mutex mutex;
  std::condition_variable work;
  std::condition_variable finished;
  std::deque<std::unique_ptr<Run>> runs;  // the first has the next file
  std::vector<std::string> forming;
  bool first_run = true;
  bool threads_asked = false;
  std::size_t waiting = 0;
  bool stop = false;
  // The folder of the file handed out last: files of the same folder from
  // different runs share it, as they would one at a time.
  std::shared_ptr<const HeldFolder> last_folder;
  WorkerThread threads[kThreads];
  // The caller's own, where no thread could be started.
  std::unique_ptr<RoundProbe> caller_probe;

  // Under the lock.
  void Publish() {
    if (forming.empty()) return;
    auto run = std::make_unique<Run>();
    run->paths = std::move(forming);
    forming.clear();
    first_run = false;
    runs.push_back(std::move(run));
    // Threads are asked for once; without them the caller probes the runs
    // itself.
    if (!threads_asked) {
      threads_asked = true;
      for (WorkerThread& thread : threads) {
        if (!thread.Start([this] { Work(); })) break;
      }
    }
    work.notify_one();
  }

  void Work() {
    RoundProbe round_probe(way);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      Run* run = nullptr;
      work.wait(lock, [&] {
        if (stop) return true;
        for (const auto& each : runs) {
          if (!each->taken) {
            run = each.get();
            return true;
          }
        }
        return false;
      });
      if (stop) return;
      run->taken = true;
      std::vector<std::string> paths = std::move(run->paths);
      lock.unlock();
      std::vector<ProbedInRound> probed =
          round_probe.Probe(std::move(paths), new_name_of, holds);
      lock.lock();
      run->probed = std::move(probed);
      run->done = true;
      finished.notify_all();
    }
  }
};

BatchedProbe::BatchedProbe(IoWay way, NewNameOf new_name_of, FolderHolds holds)
    : impl_(std::make_unique<Impl>()) {
  Impl& probe = *impl_;
  probe.way = way;
  probe.new_name_of = std::move(new_name_of);
  probe.holds = holds;
  if (holds == FolderHolds::kLetGo) {
    probe.first_run_size = RunSizeWithin(kFirstRunSize, 0);
    probe.run_size = RunSizeWithin(kRunSize, 0);
    probe.ahead = kAheadLettingGo;
  } else {
    // Each file ahead may hold its folder: those count with the runs'.
    probe.run_size = RunSizeWithin(kFirstRunSize, kRunsAheadKeeping);
    probe.first_run_size = probe.run_size;
    probe.ahead = kRunsAheadKeeping * probe.run_size;
  }
}

BatchedProbe::~BatchedProbe() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stop = true;
  }
  impl_->work.notify_all();
  for (WorkerThread& thread : impl_->threads) thread.Join();
}

void BatchedProbe::Add(std::string path) {
  Impl& probe = *impl_;
  std::lock_guard<std::mutex> lock(probe.mutex);
  probe.forming.push_back(std::move(path));
  ++probe.waiting;
  if (probe.forming.size() >=
      (probe.first_run ? probe.first_run_size : probe.run_size)) {
    probe.Publish();
  }
}

void BatchedProbe::Finish() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->Publish();
}

bool BatchedProbe::WantsMore() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->waiting < impl_->ahead;
}

std::optional<ProbedInRound> BatchedProbe::Next() {
  Impl& probe = *impl_;
  std::unique_lock<std::mutex> lock(probe.mutex);
  // Paths short of a whole run are not kept waiting for more.
  if (probe.runs.empty()) probe.Publish();
  if (probe.runs.empty()) return std::nullopt;
  Run& run = *probe.runs.front();
  if (!probe.threads[0].started() && !run.taken) {
    run.taken = true;
    std::vector<std::string> paths = std::move(run.paths);
    lock.unlock();
    if (!probe.caller_probe) {
      probe.caller_probe = std::make_unique<RoundProbe>(probe.way);
    }
    std::vector<ProbedInRound> probed = probe.caller_probe->Probe(
        std::move(paths), probe.new_name_of, probe.holds);
    lock.lock();
    run.probed = std::move(probed);
    run.done = true;
  }
  probe.finished.wait(lock, [&] { return run.done; });
  ProbedInRound out = std::move(run.probed[run.handed_out++]);
  --probe.waiting;
  if (out.pin) {
    PinnedFile::Impl& pin = *out.pin;
    if (probe.last_folder && pin.folder->device == probe.last_folder->device &&
        pin.folder->inode == probe.last_folder->inode) {
      // Both holds were checked to be this folder: one is enough.
      pin.folder = probe.last_folder;
    } else {
      probe.last_folder = pin.folder;
    }
  }
  if (run.handed_out == run.probed.size()) probe.runs.pop_front();
  return out;
}

}  // namespace kadotag::platform
