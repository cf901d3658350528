// The terminal's live search count: drawn on a terminal only, cleared when
// the search ends.
#include "frontend/terminal/search_progress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "frontend/search_count.h"
#include "platform/linux/unique_fd.h"

namespace kadotag::frontend {
using platform::UniqueFd;

namespace {

// Whatever is waiting to be read on fd, without blocking.
std::string Pending(int fd) {
  std::string bytes;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1 || !(ready.revents & POLLIN)) return bytes;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

// The unit tests read the texts in Japanese (see translate_test.cpp), where
// one and many read alike; the English forms are "1 folder", "2 folders".
TEST(SearchCount, GroupsThousands) {
  const struct {
    std::size_t folders, video_files;
    const char* text;
  } cases[] = {
      {12345, 2048, "検索中... フォルダ 12,345 個、動画ファイル 2,048 個"},
      {1, 1, "検索中... フォルダ 1 個、動画ファイル 1 個"},
      {0, 999, "検索中... フォルダ 0 個、動画ファイル 999 個"},
      {1000000, 100, "検索中... フォルダ 1,000,000 個、動画ファイル 100 個"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchCountText(c.folders, c.video_files), c.text);
  }
}

TEST(TerminalProgress, DrawsTheCountOnATerminalAndClearsItAtTheEnd) {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    GTEST_SKIP() << "no pseudo-terminal here";
  }
  const UniqueFd master_fd(master), slave_fd(slave);
  {
    TerminalProgress progress(slave, std::chrono::seconds(0));
    progress.FolderSearched(3);
    progress.FolderSearched(0);  // within the redraw time: not drawn
    const std::string first = Pending(master);
    EXPECT_NE(first.find(SearchCountText(1, 3)), std::string::npos) << first;
    EXPECT_EQ(first.find(SearchCountText(2, 3)), std::string::npos) << first;
    progress.Finish();
    EXPECT_EQ(Pending(master), "\r\033[K");
    progress.FolderSearched(1);  // after the end: nothing more
  }
  EXPECT_EQ(Pending(master), "");
}

TEST(TerminalProgress, ShowsNothingBeforeItsDelayNorOffATerminal) {
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    GTEST_SKIP() << "no pseudo-terminal here";
  }
  const UniqueFd master_fd(master), slave_fd(slave);
  {
    TerminalProgress progress(slave, std::chrono::hours(1));
    for (int i = 0; i < 1000; ++i) progress.FolderSearched(1);
  }
  EXPECT_EQ(Pending(master), "");

  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const UniqueFd read_end(pipe_fds[0]), write_end(pipe_fds[1]);
  {
    TerminalProgress progress(pipe_fds[1], std::chrono::seconds(0));
    for (int i = 0; i < 1000; ++i) progress.FolderSearched(1);
    progress.Finish();
  }
  EXPECT_EQ(Pending(pipe_fds[0]), "");
}

}  // namespace
}  // namespace kadotag::frontend
