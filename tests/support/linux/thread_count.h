// How many threads this process has, for tests that check threads end.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <thread>

namespace kadotag::platform {

inline std::size_t ThreadCount() {
  std::size_t count = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/self/task")) {
    static_cast<void>(entry);
    ++count;
  }
  return count;
}

// The thread count once it has come down to expected, or after two seconds
// what it is then: a joined thread can stay listed for a moment while the
// kernel reaps it.
inline std::size_t ThreadCountSettlingAt(std::size_t expected) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::size_t count = ThreadCount();
  while (count != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    count = ThreadCount();
  }
  return count;
}

}  // namespace kadotag::platform
