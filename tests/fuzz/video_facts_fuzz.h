// What the fuzz targets of the video readers check of any reader.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "media/video_facts.h"

namespace kadotag::media {

// Reads the bytes as a file, whole and a few bytes at a time: both must give
// the same facts, a codec text of at most longest_codec bytes, and stay
// within the read bounds.
template <typename Reader>
void CheckReader(const uint8_t* data, std::size_t size, const Reader& reader,
                 std::size_t longest_codec) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int calls = 0;
  uint64_t answered = 0;
  const auto whole =
      reader([&](uint64_t offset, char* buffer, std::size_t wanted) {
        ++calls;
        if (offset >= bytes.size()) return std::size_t{0};
        const std::size_t n = std::min<uint64_t>(wanted, bytes.size() - offset);
        std::memcpy(buffer, bytes.data() + offset, n);
        answered += n;
        return n;
      });
  // A reader reads at most twice for each box or element it visits (its
  // header, its body), a stream reader at least a 16 KiB window a read, and
  // each read may take one more call to find the end of the file.
  if (calls > 2 * (2 * kMaxVisits + 2) || answered > kMaxReadBytes) {
    std::abort();
  }
  if (whole && whole->codec.size() > longest_codec) std::abort();

  const std::size_t step = size == 0 ? 1 : 1 + data[size - 1] % 7;
  const auto chunked =
      reader([&](uint64_t offset, char* buffer, std::size_t wanted) {
        if (offset >= bytes.size()) return std::size_t{0};
        const std::size_t n =
            std::min<uint64_t>({wanted, step, bytes.size() - offset});
        std::memcpy(buffer, bytes.data() + offset, n);
        return n;
      });
  if (whole.has_value() != chunked.has_value()) std::abort();
  if (whole &&
      (whole->codec != chunked->codec || whole->width != chunked->width ||
       whole->height != chunked->height)) {
    std::abort();
  }
}

}  // namespace kadotag::media
