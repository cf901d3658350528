// The texts in Japanese, from the table built out of the Linux programs'
// catalogue.
#include <cstring>

#include "platform/text.h"
#include "platform/win32/translation_table.h"

namespace kadotag::platform {

const char* Translate(const char* english) {
  // The program speaks Japanese whatever the system's language.
  for (unsigned i = 0; i < kTranslationCount; ++i) {
    if (std::strcmp(kTranslations[i].english, english) == 0) {
      return kTranslations[i].japanese;
    }
  }
  return english;
}

}  // namespace kadotag::platform
