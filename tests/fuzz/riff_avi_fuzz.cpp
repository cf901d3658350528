// The AVI header reader on any bytes, whole and through short reads.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "media/riff_avi.h"

using kadotag::media::AviHeader;

namespace {

bool Same(const std::optional<AviHeader>& a,
          const std::optional<AviHeader>& b) {
  if (!a || !b) return !a && !b;
  return a->width == b->width && a->height == b->height &&
         a->has_video == b->has_video && a->video_format == b->video_format &&
         a->video_format_size == b->video_format_size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto whole = kadotag::media::ParseAviHeader(bytes);
  if (whole) {
    if (whole->video_format.size() > kadotag::media::kBitmapInfoHeaderBytes ||
        whole->video_format.size() > whole->video_format_size ||
        (!whole->has_video && !whole->video_format.empty())) {
      std::abort();
    }
  }

  // A file read a few bytes at a time (a pipe-like or network file) must give
  // the same header, and no read may go far past the bound.
  const std::size_t step = size == 0 ? 1 : 1 + data[size - 1] % 7;
  uint64_t furthest = 0;
  const auto chunked = kadotag::media::ReadAviHeader(
      [&](uint64_t offset, char* buffer, std::size_t wanted) -> std::size_t {
        furthest = std::max<uint64_t>(furthest, offset + wanted);
        if (offset >= bytes.size()) return 0;
        const std::size_t n =
            std::min<uint64_t>({wanted, step, bytes.size() - offset});
        std::memcpy(buffer, bytes.data() + offset, n);
        return n;
      });
  if (!Same(whole, chunked)) std::abort();
  if (furthest > kadotag::media::kHeaderReadLimit + 12) std::abort();
  return 0;
}
