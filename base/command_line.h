#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kadotag {

// The arguments of a Windows command line: the tokens after the program's
// name, up to the first empty one. Quotes group, pairs of quotes before a
// token are skipped, and any byte from 0x01 to 0x20 separates tokens.
std::vector<std::string> SplitArguments(std::string_view command_line);

}  // namespace kadotag
