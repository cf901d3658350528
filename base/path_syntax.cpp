/*
 * Cuts paths into folder, name, extension and drive by byte position. The results are views into
 * the caller's text, which must outlive them. Folder and extension are found through
 * FindLastSingle, which steps over double-byte characters; file name and base name are what those
 * cuts leave over.
 */
#include "base/path_syntax.h"

namespace kadotag {

PathSyntax PosixPathSyntax() {
  PathSyntax syntax;
  syntax.delimiter = '/';
  syntax.drive_parts = false;
  syntax.not_in_names['/'] = true;
  syntax.not_in_names[0] = true;
  return syntax;
}

PathSyntax WindowsPathSyntax() {
  PathSyntax syntax;
  syntax.delimiter = '\\';
  syntax.drive_parts = true;
  for (unsigned char c : std::string_view("\\/:*?\"<>|")) {
    syntax.not_in_names[c] = true;
  }
  for (int c = 0; c < 0x20; ++c) syntax.not_in_names[c] = true;
  return syntax;
}

void AddCp932LeadBytes(PathSyntax& syntax) {
  for (int c = 0x81; c <= 0x9F; ++c) syntax.AddLeadByte(c);
  for (int c = 0xE0; c <= 0xFC; ++c) syntax.AddLeadByte(c);
}

std::optional<std::size_t> LastDelimiter(const PathSyntax& syntax,
                                         std::string_view path) {
  return FindLastSingle(syntax, path,
                        [&](char c) { return c == syntax.delimiter; });
}

bool EndsInDelimiter(const PathSyntax& syntax, std::string_view path) {
  const auto last = LastDelimiter(syntax, path);
  return last && *last + 1 == path.size();
}

std::string_view FolderPart(const PathSyntax& syntax, std::string_view path) {
  // With drive parts a colon ends the folder too, so D:clip.avi splits into D: and clip.avi.
  const auto last = FindLastSingle(syntax, path, [&](char c) {
    return c == syntax.delimiter || (syntax.drive_parts && c == ':');
  });
  return last ? path.substr(0, *last + 1) : std::string_view();
}

std::string_view FileNamePart(const PathSyntax& syntax, std::string_view path) {
  return path.substr(FolderPart(syntax, path).size());
}

std::string_view Extension(const PathSyntax& syntax, std::string_view name) {
  // Delimiters stop the search as well, so a folder's dot is not taken: in dir.x\clip the last
  // stop is the backslash, and the extension is empty.
  const auto last = FindLastSingle(syntax, name, [&](char c) {
    return c == '.' || c == syntax.delimiter ||
           (syntax.drive_parts && c == ':');
  });
  if (!last || name[*last] != '.') return {};
  return name.substr(*last);
}

std::string_view BaseName(const PathSyntax& syntax, std::string_view name) {
  return name.substr(0, name.size() - Extension(syntax, name).size());
}

std::string_view DrivePart(const PathSyntax& syntax, std::string_view path) {
  if (!syntax.drive_parts || path.size() < 2) return {};
  if (path[1] == ':') return path.substr(0, 2);
  if (path[0] != '\\' || path[1] != '\\') return {};
  // Server and share: the text before the fourth backslash.
  std::size_t seen = 0;
  // In \\SERVER\SHARE\x the backslashes stand at 0, 1, 8 and 14, so the first 14 bytes are
  // returned.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' && ++seen == 4) return path.substr(0, i);
  }
  if (path.back() == '\\') path.remove_suffix(1);
  return path;
}

}  // namespace kadotag
