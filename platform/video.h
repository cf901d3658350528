// The facts of a video file: frame size and the first video stream's codec.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace kadotag::platform {

// The kinds of file a backend reads.
enum class VideoContainer { kAvi, kIsoBmff, kMatroska };

struct VideoFacts {
  int32_t width = 0;
  int32_t height = 0;
  // The FourCC text (0 to 4 bytes), or the codec ID where the container
  // names the codec by one.
  std::string codec;
  VideoContainer container = VideoContainer::kAvi;
};

// Reads video files from construction to destruction (one per batch).
class VideoReader {
 public:
  VideoReader();
  ~VideoReader();
  VideoReader(const VideoReader&) = delete;
  VideoReader& operator=(const VideoReader&) = delete;

  // The frame size and the first video stream's codec of the very file that
  // was pinned, by the reader its contents call for; nothing when it is no
  // longer that file, when it is of no kind the backend reads, or when any
  // of them can't be read.
  std::optional<VideoFacts> Facts(const PinnedFile& file) const;
};

// The extensions, lower case and with their dot, of the files that a folder
// scan collects.
std::vector<std::string> CollectedExtensions();

}  // namespace kadotag::platform
