#include "media/bitmap_info_header.h"

#include "media/bounded_reader.h"

namespace kadotag::media {

VideoFacts BitmapInfoFacts(std::string_view header) {
  VideoFacts facts;
  facts.codec = CompressionFourcc(header);
  facts.width = LittleEndian32(header, 4);
  // A negative height marks rows stored top down.
  const auto height = static_cast<int32_t>(LittleEndian32(header, 8));
  facts.height = height < 0 ? 0u - static_cast<uint32_t>(height)
                            : static_cast<uint32_t>(height);
  return facts;
}

}  // namespace kadotag::media
