// Text for a label of the desktop program's boxes, where a TAB would turn
// into blank space that looks like any other.
#pragma once

#include <string>
#include <string_view>

namespace kadotag::frontend {

// Text already escaped by ForDisplay with each TAB shown as "\t". Stays
// one-to-one, as ForDisplay has doubled every backslash.
std::string TabsEscaped(std::string_view shown);

}  // namespace kadotag::frontend
