/*
 * Copies byte by byte, which keeps UTF-8 whole, as no multibyte character contains a TAB byte.
 */
#include "frontend/gtk/tabs_escaped.h"

namespace kadotag::frontend {

std::string TabsEscaped(std::string_view shown) {
  std::string text;
  text.reserve(shown.size());
  for (const char c : shown) {
    if (c == '\t') {
      text += "\\t";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace kadotag::frontend
