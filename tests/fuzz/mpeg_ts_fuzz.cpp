// The MPEG transport stream reader on any bytes, whole and through short reads.
#include <cstddef>
#include <cstdint>

#include "media/mpeg_ts.h"
#include "tests/fuzz/video_facts_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kadotag::media::CheckReader(
      data, size,
      [](const kadotag::media::ReadAt& read) {
        return kadotag::media::ReadMpegTsFacts(read);
      },
      4);
  return 0;
}
