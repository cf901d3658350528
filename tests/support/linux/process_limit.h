// Runs a body in a child process as an unprivileged user at a limit of one
// process, where the system holds back every thread the program would
// start (root's limit is not enforced).
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kadotag::platform {

// body's exit status: 0 when it found what it should. Skips the test where
// the limit can't be set up.
template <typename Body>
void ExpectAtProcessLimit(Body body) {
  constexpr int kCannotSetUp = 77;
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit one{1, 1};
    if (::setgid(65534) != 0 || ::setuid(65534) != 0 ||
        ::setrlimit(RLIMIT_NPROC, &one) != 0) {
      ::_exit(kCannotSetUp);
    }
    pthread_t thread;
    if (::pthread_create(
            &thread, nullptr, [](void*) -> void* { return nullptr; },
            nullptr) == 0) {
      ::pthread_join(thread, nullptr);
      ::_exit(kCannotSetUp);
    }
    ::_exit(body());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) == kCannotSetUp) {
    GTEST_SKIP() << "no thread could be held back here";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace kadotag::platform
