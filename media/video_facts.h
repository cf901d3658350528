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
  kAsf,
  kFlv,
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

// Whatever a file's shape, a reader visits at most this many boxes or
// elements (packs, packets, pages), reads a few times at most for each, and
// asks for at most this many bytes in all; a transport stream's packets, all
// of one size, are bounded by the bytes alone. Real files stay far below
// both: a movie with a hundred tracks visits some thousand boxes, and reads
// its headers a window at a time.
inline constexpr int kMaxVisits = 8192;
inline constexpr uint64_t kMaxReadBytes = 16 << 20;
// A compressed movie header (QuickTime's cmov) is inflated up to this size;
// such headers of real files are a few hundred KiB at most.
inline constexpr uint64_t kMaxInflatedBytes = 8 << 20;

}  // namespace kadotag::media
