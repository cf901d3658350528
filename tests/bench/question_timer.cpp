// Times the terminal program's questions as a user meets them: the time
// from start to the first question, or the time from each answer to the next
// question with answers fed one at a time after each prompt.
// Usage: question_timer first PROGRAM ARGS...
//        question_timer between QUESTIONS THINK_MS PROGRAM ARGS...
// Answers Cancel at the end, so the program stops without further work.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const std::string kPrompt = "(y)es / (n)o / (c)ancel [n]: ";

struct Child {
  pid_t pid = -1;
  int in = -1;       // its standard input
  int out = -1;      // its standard output
  std::string seen;  // read and not yet matched
};

Child Start(char** argv) {
  int to_child[2], from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) std::exit(2);
  Child child;
  child.pid = ::fork();
  if (child.pid == 0) {
    ::dup2(to_child[0], 0);
    ::dup2(from_child[1], 1);
    ::close(to_child[1]);
    ::close(from_child[0]);
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  child.in = to_child[1];
  child.out = from_child[0];
  return child;
}

// Reads until one more prompt has come; false when the program ended first.
bool NextPrompt(Child& child) {
  for (;;) {
    const std::size_t at = child.seen.find(kPrompt);
    if (at != std::string::npos) {
      child.seen.erase(0, at + kPrompt.size());
      return true;
    }
    char buffer[65536];
    const ssize_t n = ::read(child.out, buffer, sizeof buffer);
    if (n <= 0) return false;
    child.seen.append(buffer, static_cast<std::size_t>(n));
  }
}

int Finish(Child& child) {
  const char cancel[] = "c\n";
  if (::write(child.in, cancel, 2) != 2) {
    // It ended already.
  }
  ::close(child.in);
  char buffer[65536];
  while (::read(child.out, buffer, sizeof buffer) > 0) {
  }
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  if (argc >= 3 && std::strcmp(argv[1], "first") == 0) {
    const auto start = Clock::now();
    Child child = Start(argv + 2);
    const bool asked = NextPrompt(child);
    const double took = Seconds(Clock::now() - start);
    const int status = Finish(child);
    if (!asked) {
      std::fprintf(stderr, "no question came (exit %d)\n", status);
      return 1;
    }
    std::printf("%.3f\n", took);
    return 0;
  }
  if (argc >= 5 && std::strcmp(argv[1], "between") == 0) {
    const int questions = std::atoi(argv[2]);
    const auto think = std::chrono::milliseconds(std::atoi(argv[3]));
    Child child = Start(argv + 4);
    if (!NextPrompt(child)) return 1;
    std::vector<double> waits;
    for (int i = 0; i < questions; ++i) {
      std::this_thread::sleep_for(think);
      if (::write(child.in, "n\n", 2) != 2) break;
      const auto answered = Clock::now();
      if (!NextPrompt(child)) break;
      waits.push_back(Seconds(Clock::now() - answered) * 1000);
    }
    Finish(child);
    if (waits.empty()) return 1;
    std::sort(waits.begin(), waits.end());
    double sum = 0;
    for (double w : waits) sum += w;
    std::printf(
        "questions %zu, median %.3f ms, mean %.3f ms, p90 %.3f ms, max %.3f "
        "ms\n",
        waits.size(), waits[waits.size() / 2], sum / waits.size(),
        waits[waits.size() * 9 / 10], waits.back());
    return 0;
  }
  std::fprintf(stderr, "usage: see the head of question_timer.cpp\n");
  return 2;
}
