#pragma once

#include <string>

namespace kadotag {

// The about and usage text, shown when the program gets no argument;
// table_path is the codec table in use.
std::string AboutText(const std::string& table_path);

}  // namespace kadotag
