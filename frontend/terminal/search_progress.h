// The live search count as one line on a terminal, redrawn in place.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace kadotag::frontend {

class TerminalProgress {
 public:
  // Nothing is ever written unless fd is a terminal, nor before delay has
  // passed since construction.
  TerminalProgress(int fd, std::chrono::steady_clock::duration delay);
  ~TerminalProgress();
  TerminalProgress(const TerminalProgress&) = delete;
  TerminalProgress& operator=(const TerminalProgress&) = delete;

  void FolderSearched(std::size_t video_files);
  // Clears the line, if one was drawn.
  void Finish();

 private:
  void Write(const std::string& bytes) const;

  int fd_;
  bool terminal_;
  bool shown_ = false;
  std::size_t folders_ = 0;
  std::size_t video_files_ = 0;
  std::chrono::steady_clock::time_point next_draw_;
};

}  // namespace kadotag::frontend
