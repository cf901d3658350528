#include "platform/linux/sync_on_signal.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace kadotag::platform {
namespace {

// The signals a user or the session sends to end a program.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

}  // namespace

SyncOnSignal::SyncOnSignal() {
  // A signal ignored where the program was started stays ignored.
  sigset_t wanted;
  sigemptyset(&wanted);
  for (const int signal : kEndingSignals) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
      sigaddset(&wanted, signal);
    }
  }
  signals_ = UniqueFd(::signalfd(-1, &wanted, SFD_CLOEXEC));
  stop_ = UniqueFd(::eventfd(0, EFD_CLOEXEC));
  if (!signals_.valid() || !stop_.valid()) return;
  ::pthread_sigmask(SIG_BLOCK, &wanted, &old_mask_);
  if (!thread_.Start([this] { Wait(); })) {
    ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }
}

SyncOnSignal::~SyncOnSignal() {
  if (!thread_.started()) return;
  // A counter written once can't overflow: only a signal may interrupt.
  const uint64_t one = 1;
  while (::write(stop_.get(), &one, sizeof one) < 0 && errno == EINTR) {
  }
  thread_.Join();
  ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

void SyncOnSignal::Wait() {
  while (true) {
    pollfd fds[2] = {{signals_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    signalfd_siginfo info;
    if (fds[0].revents == 0 ||
        ::read(signals_.get(), &info, sizeof info) != sizeof info) {
      continue;
    }
    const int fd = fd_.load();
    if (fd >= 0) ::fsync(fd);
    // Now the signal does what it would have done: end the program.
    const int signal = static_cast<int>(info.ssi_signo);
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(signal);
  }
}

}  // namespace kadotag::platform
