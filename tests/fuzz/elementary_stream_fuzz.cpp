// Elementary video streams of each coding on any bytes: given whole and in
// pieces, the same facts; a key of the codec's and a frame size that is no
// zero.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "media/elementary_stream.h"

using kadotag::media::ElementaryStream;
using kadotag::media::VideoCoding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto coding = static_cast<VideoCoding>(data[0] % 4);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1,
                               size - 1);
  ElementaryStream whole(coding);
  whole.Append(bytes);
  const auto facts = whole.Facts();
  if (facts &&
      (facts->width == 0 || facts->height == 0 || facts->codec.size() != 4)) {
    std::abort();
  }
  // Asked after every piece, the stream stops at the first header found,
  // which is the one read whole.
  ElementaryStream pieces(coding);
  const std::size_t step = 1 + data[0] / 4 % 13;
  std::optional<kadotag::media::VideoFacts> found;
  for (std::size_t at = 0; at < bytes.size() && !found; at += step) {
    pieces.Append(bytes.substr(at, step));
    found = pieces.Facts();
  }
  if (facts.has_value() != found.has_value() ||
      (facts && (facts->codec != found->codec || facts->width != found->width ||
                 facts->height != found->height))) {
    std::abort();
  }
  return 0;
}
