/*
 * Carries work from the batch's thread to the GLib loop's. Posts gather in a queue guarded by
 * mutex_, and one pending idle source drains them in order. Run ends the loop with a last post of
 * its own.
 */
#include "frontend/gtk/main_loop.h"

#include <glib.h>

#include <thread>

namespace kadotag::frontend {

MainLoop::MainLoop()
    : context_(g_main_context_ref(g_main_context_default())),
      loop_(g_main_loop_new(context_, FALSE)) {}

MainLoop::~MainLoop() {
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

int MainLoop::Run(const std::function<int()>& batch) {
  int status = 0;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      status = batch();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued behind the batch's earlier posts, so those run first; if the batch ends before the
    // loop starts, the quit still waits for it.
    Post([this] { g_main_loop_quit(loop_); });
  });
  g_main_loop_run(loop_);
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return status;
}

void MainLoop::Post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  posted_.push_back(std::move(work));
  if (scheduled_) return;
  scheduled_ = true;
  // An idle source, not g_main_context_invoke: that would run the work on
  // this thread whenever the loop's thread doesn't hold the context.
  GSource* const source = g_idle_source_new();
  // Idle sources default to a lower priority, which would leave posts waiting behind window
  // events.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer loop) -> gboolean {
        static_cast<MainLoop*>(loop)->RunPosted();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  g_source_attach(source, context_);
  g_source_unref(source);
}

void MainLoop::RunPosted() {
  std::deque<std::function<void()>> posted;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Emptied first so work runs unlocked: an Await reply made at once locks mutex_ and would
    // deadlock.
    posted.swap(posted_);
    scheduled_ = false;
  }
  for (const std::function<void()>& work : posted) work();
}

void MainLoop::Call(const std::function<void()>& work) {
  Await<bool>([&work](std::function<void(bool)> reply) {
    work();
    reply(true);
  });
}

}  // namespace kadotag::frontend
