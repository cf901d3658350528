// The video facts alone over the files named one a line on standard input.
// Prints how many were probed and how many failed.
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/files.h"
#include "platform/video.h"

int main() {
  const kadotag::platform::VideoReader video;
  long probed = 0;
  long failed = 0;
  for (std::string path; std::getline(std::cin, path);) {
    ++probed;
    const auto file = kadotag::platform::PinnedFile::Pin(path);
    if (!file || !video.Facts(*file)) ++failed;
  }
  std::printf("%ld probed, %ld failed\n", probed, failed);
  return failed == 0 ? 0 : 1;
}
