/*
 * Gives KadotagError values an error category of their own: make_error_code pairs the enumerator's
 * number with the one shared category object, and message turns it back into a short text.
 */
#include "base/kadotag_error.h"

#include <string>

namespace kadotag {
namespace {

class Category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "kadotag"; }
  // Only for a test's or a debugger's eyes: the front ends word the codes.
  std::string message(int value) const override {
    switch (static_cast<KadotagError>(value)) {
      case KadotagError::kNotAVideo:
        return "not-a-video";
      case KadotagError::kNoFrameSize:
        return "no-frame-size";
      case KadotagError::kFileChanged:
        return "file-changed";
      case KadotagError::kNotAJournal:
        return "not-a-journal";
    }
    return "kadotag-" + std::to_string(value);
  }
};

}  // namespace

const std::error_category& KadotagCategory() {
  // Error categories are compared by address, so all codes must refer to this one object, built at
  // the first call.
  static const Category category;
  return category;
}

std::error_code make_error_code(KadotagError error) {
  return {static_cast<int>(error), KadotagCategory()};
}

}  // namespace kadotag
