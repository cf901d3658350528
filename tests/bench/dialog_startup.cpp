// Starts a program on the X display and measures it up to its first
// top-level window mapped: wall time from the start, CPU time of all its
// threads by then, and its resident memory 1.5 s later.
// Prints "wall_ms cpu_ms rss_kb"; kills the program after.
// Usage: dialog_startup PROGRAM [ARGUMENT...]
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// CPU time of every thread so far, in ns (the first field of schedstat).
long long CpuNanoseconds(pid_t pid) {
  long long total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream in(task.path() / "schedstat");
    long long ns = 0;
    if (in >> ns) total += ns;
  }
  return total;
}

long ResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: dialog_startup PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("dialog_startup: no display\n", stderr);
    return 2;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && !event.xmap.override_redirect) break;
  }
  const double wall_ms =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const long long cpu_ns = CpuNanoseconds(pid);
  // Drawn and idle: the memory of the box as the user sees it, after what
  // GTK sets up in idle time once the window is up (OpenGL visuals, unless
  // GDK_GL=disable).
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const long rss_kb = ResidentKb(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(display);
  std::printf("%.1f %.1f %ld\n", wall_ms, cpu_ns / 1e6, rss_kb);
  return 0;
}
