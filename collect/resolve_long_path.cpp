#include "collect/resolve_long_path.h"

#include "platform/files.h"

namespace kadotag {

std::string ResolveLongPath(const PathSyntax& syntax, std::string path) {
  std::string& remaining = path;
  std::string tail;
  // One find per component, from the last to the first; the drive part is
  // never searched.
  while (const auto entry = platform::FindEntry(remaining)) {
    tail.insert(0, syntax.delimiter + entry->name);
    remaining.resize(LastDelimiter(syntax, remaining).value_or(0));
    if (remaining == DrivePart(syntax, remaining)) break;
  }
  return remaining + tail;
}

}  // namespace kadotag
