#pragma once

#include <string_view>

namespace kadotag {

extern const std::string_view kAboutText;

// The about and usage box, shown when the program gets no argument.
void ShowAbout();

}  // namespace kadotag
