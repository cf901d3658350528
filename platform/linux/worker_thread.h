// A thread of the backend's own, joined when the object goes. Its stack is
// sized here: the default follows the process's stack limit, and a tight
// limit (which the walk itself copes with) must not starve these threads.
#pragma once

#include <pthread.h>

#include <functional>
#include <memory>
#include <utility>

namespace kadotag::platform {

class WorkerThread {
 public:
  WorkerThread() = default;
  WorkerThread(WorkerThread&& other) noexcept
      : thread_(other.thread_),
        body_(std::move(other.body_)),
        started_(std::exchange(other.started_, false)) {}
  WorkerThread& operator=(WorkerThread&& other) noexcept {
    if (this != &other) {
      Join();
      thread_ = other.thread_;
      body_ = std::move(other.body_);
      started_ = std::exchange(other.started_, false);
    }
    return *this;
  }
  ~WorkerThread() { Join(); }

  // false when no thread could be had.
  bool Start(std::function<void()> body) {
    Join();
    body_ = std::make_unique<std::function<void()>>(std::move(body));
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return false;
    ::pthread_attr_setstacksize(&attributes, kStackBytes);
    started_ = ::pthread_create(&thread_, &attributes, &Run, body_.get()) == 0;
    ::pthread_attr_destroy(&attributes);
    return started_;
  }

  bool started() const { return started_; }

  void Join() {
    if (started_) ::pthread_join(thread_, nullptr);
    started_ = false;
  }

 private:
  static constexpr std::size_t kStackBytes = std::size_t{1} << 20;

  static void* Run(void* body) {
    (*static_cast<std::function<void()>*>(body))();
    return nullptr;
  }

  pthread_t thread_{};
  std::unique_ptr<std::function<void()>> body_;
  bool started_ = false;
};

}  // namespace kadotag::platform
