/*
 * Splits a command line by moving one position through the text: each token read starts where the
 * last one stopped, and the first is dropped as the program's name.
 */
#include "base/command_line.h"

namespace kadotag {
namespace {

bool IsBlank(unsigned char c) { return c >= 0x01 && c <= 0x20; }

// Reads one token from pos on; empty only at the end of the text.
std::string NextToken(std::string_view text, std::size_t& pos) {
  for (;;) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos + 1 < text.size() && text[pos] == '"' && text[pos + 1] == '"') {
      pos += 2;
      continue;
    }
    break;
  }
  std::string token;
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and would end the
  // token.
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) > 0x20) {
    if (text[pos] != '"') {
      token += text[pos++];
      continue;
    }
    // An unclosed quote takes the rest of the text; pos then stops at the end, since npos + 1
    // would wrap to 0 and start over.
    const std::size_t close = text.find('"', pos + 1);
    const std::size_t end =
        close == std::string_view::npos ? text.size() : close;
    token.append(text.substr(pos + 1, end - pos - 1));
    pos = close == std::string_view::npos ? end : close + 1;
  }
  return token;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view command_line) {
  command_line = command_line.substr(0, command_line.find('\0'));
  std::size_t pos = 0;
  std::vector<std::string> arguments;
  if (NextToken(command_line, pos).empty()) return arguments;
  for (std::string token = NextToken(command_line, pos); !token.empty();
       token = NextToken(command_line, pos)) {
    arguments.push_back(std::move(token));
  }
  return arguments;
}

}  // namespace kadotag
