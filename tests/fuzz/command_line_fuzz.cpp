// The command-line splitter on any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto arguments = kadotag::SplitArguments(text);
  // Tokens only ever lose bytes (quotes, blanks, the program's name).
  std::size_t total = 0;
  for (const auto& argument : arguments) {
    if (argument.empty()) std::abort();  // an empty token ends the list
    if (argument.find('\0') != std::string::npos) std::abort();
    total += argument.size();
  }
  if (total > size) std::abort();
  return 0;
}
