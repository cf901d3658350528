// Texts with places for values, as the translations hold them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kadotag {

// The text with each "%s" replaced by the next value, in order; values are
// taken as they are, never read for places themselves. A "%s" beyond the
// values stays.
inline std::string FillIn(std::string_view text,
                          std::initializer_list<std::string_view> values) {
  std::string filled;
  filled.reserve(text.size());
  auto value = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' &&
        value != values.end()) {
      filled += *value++;
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace kadotag
