// What the readers of video files answer, and the reads they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kadotag::media {

// Reads up to size bytes at offset into buffer; answers how many it read.
using ReadAt =
    std::function<std::size_t(uint64_t offset, char* buffer, std::size_t size)>;

// The kinds of file the readers tell apart by their first bytes.
enum class Container {
  kUnknown,
  kRiffAvi,
  kIsoBmff,
  kMatroska,
  kMpegTs,
  kMpegPs,
  kOgg,
};

struct VideoFacts {
  // The FourCC text (up to its first zero byte) or the codec ID, as stored;
  // for a stream that names its codec by neither, the codec's AVI FourCC.
  std::string codec;
  uint32_t width = 0;
  uint32_t height = 0;
  Container container = Container::kUnknown;
};

// Whatever a file's shape, a reader makes at most this many reads of it and
// asks for at most this many bytes in all.
inline constexpr int kMaxReads = 16;
inline constexpr uint64_t kMaxReadBytes = 1 << 20;

}  // namespace kadotag::media
