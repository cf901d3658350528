// The one way the readers of video files look at a file: a window of it at a
// time, within the bounds of video_facts.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "media/video_facts.h"

namespace kadotag::media {

// Bytes this far ahead are read with the ones asked for, when no end is known
// closer: the headers that follow one another mostly lie within it.
inline constexpr uint64_t kWindowBytes = 16384;

class BoundedReader {
 public:
  explicit BoundedReader(const ReadAt& read) : read_(read) {}
  // With the file's first bytes read before, as if by a first read: they
  // serve what they hold, and are the whole file where head_is_file says so.
  // They are not copied, and must outlast the reader.
  BoundedReader(const ReadAt& read, std::string_view head, bool head_is_file);
  BoundedReader(const BoundedReader&) = delete;
  BoundedReader& operator=(const BoundedReader&) = delete;

  // Up to size bytes at offset: all of them, or fewer where the file ends.
  // When the window in hand does not hold them, a new one of max(size, ahead)
  // bytes is read at offset. Nothing once that would pass the bounds. The
  // view lasts until the next call.
  std::optional<std::string_view> Get(uint64_t offset, uint64_t size,
                                      uint64_t ahead);

  // Counts one more box or element looked at; false once there are more
  // than the bounds allow, when the reader is to give up.
  bool Visit() { return ++visits_ <= kMaxVisits; }

  int reads() const { return reads_; }
  uint64_t bytes() const { return bytes_; }

 private:
  const ReadAt& read_;
  std::string_view window_;
  std::string read_bytes_;  // the window where this reader read it
  uint64_t window_offset_ = 0;
  bool window_ends_file_ = false;
  int reads_ = 0;
  int visits_ = 0;
  uint64_t bytes_ = 0;
};

// Byte order helpers over bytes the caller has checked are there.
uint64_t BigEndian(std::string_view bytes, std::size_t at, std::size_t count);
uint64_t LittleEndian(std::string_view bytes, std::size_t at,
                      std::size_t count);
uint32_t LittleEndian32(std::string_view bytes, std::size_t at);

}  // namespace kadotag::media
