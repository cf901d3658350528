#pragma once

#include <string>

namespace kadotag {

// The about and usage box, shown when the program gets no argument;
// table_path is the codec table in use.
void ShowAbout(const std::string& table_path);

}  // namespace kadotag
