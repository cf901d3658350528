// The reader a file's first bytes choose, as the Linux backend reads every
// file, AVI included, on any bytes, whole and through short reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/container.h"
#include "tests/fuzz/video_facts_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kadotag::media::CheckReader(
      data, size,
      [](const kadotag::media::ReadAt& read) {
        const auto facts = kadotag::media::ReadVideoFacts(read);
        if (facts && facts->container == kadotag::media::Container::kUnknown) {
          std::abort();
        }
        return facts;
      },
      size);
  return 0;
}
