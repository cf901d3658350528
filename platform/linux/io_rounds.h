// System calls made in rounds: every call of a round is independent of the
// others, so a round can go to the kernel at once, through io_uring, where
// the system allows it, or one call after another where it doesn't.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kadotag::platform {

struct IoCall {
  enum class Kind { kOpenAt, kStatx, kRead, kClose };
  Kind kind = Kind::kClose;
  int fd = -1;                     // the folder of kOpenAt and kStatx
  const char* path = "";           // kOpenAt, kStatx
  int flags = 0;                   // open flags, or the AT_ flags of kStatx
  struct statx* status = nullptr;  // kStatx
  char* buffer = nullptr;          // kRead
  unsigned size = 0;               // kRead
  uint64_t offset = 0;             // kRead
  // What the call answered: a descriptor, a count, 0, or -errno.
  int result = 0;
};

// How the calls of a round reach the kernel.
enum class IoWay {
  kRing,   // io_uring where it can be had, else one call after another
  kPlain,  // one call after another
};

class IoRounds {
 public:
  virtual ~IoRounds() = default;
  // Makes every call of the round and fills in its result; the calls may
  // run in any order.
  virtual void Run(std::vector<IoCall>& round) = 0;
  virtual bool batched() const = 0;
};

// The calls of a round made one after another, on this thread: for calls
// that io_uring would only hand to a worker of its own (a lookup in /proc
// can't be made without blocking), which costs more than the call.
void RunEach(std::vector<IoCall>& round);

// A thread's own rounds (a ring serves one thread at a time): io_uring when
// way asks for it and the kernel supports and allows it (it may be missing,
// refused by seccomp or switched off by sysctl), else plain calls.
std::unique_ptr<IoRounds> MakeIoRounds(IoWay way);

}  // namespace kadotag::platform
