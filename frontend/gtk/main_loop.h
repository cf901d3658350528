// The program's one main loop: GTK lives on the thread that runs it, the
// batch on a thread of its own. Each window's work is handed to the loop;
// a question's answer comes back to the batch, which waits for it while the
// loop goes on serving the windows.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// GLib's, named here so that a user of the loop needs none of its headers.
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace kadotag::frontend {

class MainLoop {
 public:
  MainLoop();
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  // Runs batch on a thread of its own while this thread runs the loop;
  // the batch's status, or its failure thrown again here.
  int Run(const std::function<int()>& batch);

  // From the batch's thread: work runs on the loop's, in the order given;
  // Post returns at once.
  void Post(std::function<void()> work);
  // Waits until work has run.
  void Call(const std::function<void()>& work);
  // work gets a reply to call, at once or later (from a window's signal),
  // once; the batch waits for it.
  template <typename T>
  T Await(std::function<void(std::function<void(T)>)> work);

 private:
  void RunPosted();

  GMainContext* context_;
  GMainLoop* loop_;
  std::mutex mutex_;
  std::condition_variable replied_;
  std::deque<std::function<void()>> posted_;
  bool scheduled_ = false;
};

template <typename T>
T MainLoop::Await(std::function<void(std::function<void(T)>)> work) {
  auto answer = std::make_shared<std::optional<T>>();
  Post([this, work = std::move(work), answer] {
    work([this, answer](T value) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (answer->has_value()) return;
      *answer = std::move(value);
      replied_.notify_all();
    });
  });
  std::unique_lock<std::mutex> lock(mutex_);
  replied_.wait(lock, [&answer] { return answer->has_value(); });
  return std::move(**answer);
}

}  // namespace kadotag::frontend
