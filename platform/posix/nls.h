// Display escaping that only the desktop program's boxes need.
#pragma once

#include <string>
#include <string_view>

namespace kadotag::platform {

// Text already escaped by ForDisplay with each TAB shown as "\t": a label
// would turn it into blank space that looks like any other. Stays
// one-to-one, as ForDisplay has doubled every backslash.
std::string TabsEscaped(std::string_view shown);

}  // namespace kadotag::platform
