#include "platform/linux/io_rounds.h"

#include <liburing.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kadotag::platform {
namespace {

// The times too: a file read ahead is known unchanged at its turn by them.
constexpr unsigned kStatxMask =
    STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME;

int Plain(const IoCall& call) {
  for (;;) {
    long result = 0;
    switch (call.kind) {
      case IoCall::Kind::kOpenAt:
        result = ::openat(call.fd, call.path, call.flags);
        break;
      case IoCall::Kind::kStatx:
        result =
            ::statx(call.fd, call.path, call.flags, kStatxMask, call.status);
        break;
      case IoCall::Kind::kRead:
        result = ::pread(call.fd, call.buffer, call.size,
                         static_cast<off_t>(call.offset));
        break;
      case IoCall::Kind::kClose:
        // Linux frees the descriptor even when close reports EINTR.
        return ::close(call.fd) == 0 ? 0 : -errno;
    }
    if (result >= 0) return static_cast<int>(result);
    if (errno != EINTR) return -errno;
  }
}

class PlainRounds final : public IoRounds {
 public:
  void Run(std::vector<IoCall>& round) override { RunEach(round); }
  bool batched() const override { return false; }
};

// Room for a round of the largest run, two calls a file.
constexpr unsigned kRingEntries = 256;
// A ring that only ever says "try again" is given up like a failed one.
constexpr unsigned kMaxRefusedInARow = 1000;

class RingRounds final : public IoRounds {
 public:
  explicit RingRounds(std::unique_ptr<io_uring> ring)
      : ring_(std::move(ring)) {}
  ~RingRounds() override {
    if (ring_) ::io_uring_queue_exit(ring_.get());
  }

  void Run(std::vector<IoCall>& round) override {
    if (!ring_) {
      for (IoCall& call : round) call.result = Plain(call);
      return;
    }
    answered_.assign(round.size(), false);
    std::size_t queued = 0;
    std::size_t submitted = 0;
    std::size_t done = 0;
    unsigned refused_in_a_row = 0;
    while (done < round.size()) {
      while (queued < round.size()) {
        io_uring_sqe* sqe = ::io_uring_get_sqe(ring_.get());
        if (sqe == nullptr) break;
        Prepare(sqe, round[queued]);
        ::io_uring_sqe_set_data64(sqe, queued);
        ++queued;
      }
      const int result = ::io_uring_submit_and_wait(ring_.get(), 1);
      const bool transient =
          result == -EINTR || result == -EAGAIN || result == -EBUSY;
      refused_in_a_row = transient ? refused_in_a_row + 1 : 0;
      if (result >= 0) {
        submitted += static_cast<std::size_t>(result);
      } else if (!transient || refused_in_a_row > kMaxRefusedInARow) {
        // The ring has failed: the calls it took are answered before it
        // goes, and the rest of the batch is made plainly.
        while (done < submitted) done += Reap(round, true);
        ::io_uring_queue_exit(ring_.get());
        ring_.reset();
        for (std::size_t i = 0; i < round.size(); ++i) {
          if (!answered_[i]) round[i].result = Plain(round[i]);
        }
        return;
      }
      done += Reap(round, false);
    }
  }
  bool batched() const override { return ring_ != nullptr; }

 private:
  static void Prepare(io_uring_sqe* sqe, IoCall& call) {
    switch (call.kind) {
      case IoCall::Kind::kOpenAt:
        ::io_uring_prep_openat(sqe, call.fd, call.path, call.flags, 0);
        break;
      case IoCall::Kind::kStatx:
        ::io_uring_prep_statx(sqe, call.fd, call.path, call.flags, kStatxMask,
                              call.status);
        break;
      case IoCall::Kind::kRead:
        ::io_uring_prep_read(sqe, call.fd, call.buffer, call.size, call.offset);
        break;
      case IoCall::Kind::kClose:
        ::io_uring_prep_close(sqe, call.fd);
        break;
    }
  }

  // The answers in hand, or at least one where wait.
  std::size_t Reap(std::vector<IoCall>& round, bool wait) {
    std::size_t reaped = 0;
    io_uring_cqe* cqe = nullptr;
    while ((wait && reaped == 0
                ? ::io_uring_wait_cqe(ring_.get(), &cqe)
                : ::io_uring_peek_cqe(ring_.get(), &cqe)) == 0) {
      const std::size_t index = ::io_uring_cqe_get_data64(cqe);
      // A call the ring gave up (it could start no worker of its own, as at
      // the user's limit of processes) is made plainly: no call here is
      // ever cancelled on purpose.
      round[index].result =
          cqe->res == -ECANCELED ? Plain(round[index]) : cqe->res;
      answered_[index] = true;
      ::io_uring_cqe_seen(ring_.get(), cqe);
      ++reaped;
    }
    return reaped;
  }

  std::unique_ptr<io_uring> ring_;
  std::vector<bool> answered_;
};

// Whether the kernel knows every operation a round may hold.
bool RingDoesAll(io_uring* ring) {
  io_uring_probe* probe = ::io_uring_get_probe_ring(ring);
  if (probe == nullptr) return false;
  const bool all = ::io_uring_opcode_supported(probe, IORING_OP_OPENAT) &&
                   ::io_uring_opcode_supported(probe, IORING_OP_STATX) &&
                   ::io_uring_opcode_supported(probe, IORING_OP_READ) &&
                   ::io_uring_opcode_supported(probe, IORING_OP_CLOSE);
  ::io_uring_free_probe(probe);
  return all;
}

}  // namespace

void RunEach(std::vector<IoCall>& round) {
  for (IoCall& call : round) call.result = Plain(call);
}

std::unique_ptr<IoRounds> MakeIoRounds(IoWay way) {
  if (way == IoWay::kRing) {
    auto ring = std::make_unique<io_uring>();
    // Fails with ENOSYS where the kernel has no io_uring, EPERM where
    // seccomp or the io_uring_disabled sysctl refuses it.
    if (::io_uring_queue_init(kRingEntries, ring.get(), 0) == 0) {
      if (RingDoesAll(ring.get())) {
        return std::make_unique<RingRounds>(std::move(ring));
      }
      ::io_uring_queue_exit(ring.get());
    }
  }
  return std::make_unique<PlainRounds>();
}

}  // namespace kadotag::platform
