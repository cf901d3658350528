/*
 * Adds up the folders and video files a search reports and shows the totals on one terminal line.
 * TerminalSearch hands each report to its TerminalProgress and never asks to cancel. Finish ends
 * the display, and the destructor calls it too, so a search dropped early still has its line
 * cleared.
 */
#include "frontend/terminal/search_progress.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "frontend/search_count.h"
#include "frontend/terminal/terminal_front_end.h"

namespace kadotag::frontend {
namespace {

// Often enough to look alive, seldom enough to cost nothing.
constexpr auto kRedraw = std::chrono::milliseconds(100);
constexpr char kClearLine[] = "\r\033[K";

}  // namespace

TerminalProgress::TerminalProgress(int fd,
                                   std::chrono::steady_clock::duration delay)
    : fd_(fd),
      terminal_(::isatty(fd) == 1),
      next_draw_(std::chrono::steady_clock::now() + delay) {}

TerminalProgress::~TerminalProgress() { Finish(); }

void TerminalProgress::FolderSearched(std::size_t video_files) {
  ++folders_;
  video_files_ += video_files;
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  // Totals skipped here are already counted, so the next draw includes them.
  if (now < next_draw_) return;
  next_draw_ = now + kRedraw;
  // The erase comes after the text, to remove what a longer earlier line left behind it.
  Write("\r" + SearchCountText(folders_, video_files_) + "\033[K");
  shown_ = true;
}

// Clearing terminal_ stops later reports from drawing; a second call writes nothing.
void TerminalProgress::Finish() {
  if (shown_) Write(kClearLine);
  shown_ = false;
  terminal_ = false;
}

// A write may take only part of the bytes, so the loop resumes at the rest; an error other than
// EINTR drops them.
void TerminalProgress::Write(const std::string& bytes) const {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd_, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

// The terminal program's count goes to standard error, and only once
// collecting has taken a second: short runs show nothing.
class TerminalSearch : public SearchProgress {
 public:
  bool FolderSearched(std::size_t video_files) override {
    line_.FolderSearched(video_files);
    return true;
  }
  void Finish() override { line_.Finish(); }
  bool cancelled() const override { return false; }

 private:
  TerminalProgress line_{STDERR_FILENO, std::chrono::seconds(1)};
};

std::unique_ptr<SearchProgress> TerminalFrontEnd::StartSearch() {
  return std::make_unique<TerminalSearch>();
}

}  // namespace kadotag::frontend
