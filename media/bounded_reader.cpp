/*
 * Serves byte ranges of a file from one window held in memory, and reads a new window when a
 * request falls outside it. Each new window is charged in full to a byte budget, even when the
 * file ends early. The free functions then decode integers from the views handed out.
 */
#include "media/bounded_reader.h"

#include <algorithm>
#include <limits>

namespace kadotag::media {

BoundedReader::BoundedReader(const ReadAt& read, std::string_view head,
                             bool head_is_file)
    : read_(read), window_(head), window_ends_file_(head_is_file) {
  // An empty head that is not the file means nothing was read yet, so no read is counted.
  if (head.empty() && !head_is_file) return;
  reads_ = 1;
  bytes_ = head.size();
}

std::optional<std::string_view> BoundedReader::Get(uint64_t offset,
                                                   uint64_t size,
                                                   uint64_t ahead) {
  if (offset >= window_offset_ && offset - window_offset_ <= window_.size()) {
    const uint64_t at = offset - window_offset_;
    const uint64_t held = window_.size() - at;
    if (held >= size || window_ends_file_) {
      return window_.substr(at, std::min(size, held));
    }
  }
  const uint64_t want = std::max(size, ahead);
  // The offset test subtracts so that no sum wraps: UINT64_MAX - 4 with want 8 is refused.
  if (want > kMaxReadBytes - bytes_ ||
      offset > std::numeric_limits<uint64_t>::max() - want) {
    return std::nullopt;
  }
  ++reads_;
  bytes_ += want;
  read_bytes_.resize(want);
  window_offset_ = offset;
  window_ends_file_ = false;
  uint64_t done = 0;
  // A short read does not mean the end; only a read of zero bytes does.
  while (done < want) {
    const std::size_t n = read_(offset + done, read_bytes_.data() + done,
                                static_cast<std::size_t>(want - done));
    if (n == 0) {
      window_ends_file_ = true;
      break;
    }
    done += std::min<uint64_t>(n, want - done);
  }
  read_bytes_.resize(done);
  window_ = read_bytes_;
  return window_.substr(0, std::min(size, done));
}

uint64_t BigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
  uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

uint64_t LittleEndian(std::string_view bytes, std::size_t at,
                      std::size_t count) {
  uint64_t value = 0;
  // From the last byte down, so the first ends lowest: 40 01 00 00 gives 0x140, 320.
  for (std::size_t i = count; i > 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
  }
  return value;
}

uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
  return static_cast<uint32_t>(LittleEndian(bytes, at, 4));
}

}  // namespace kadotag::media
