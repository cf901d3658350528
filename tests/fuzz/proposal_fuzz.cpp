// The new name and the texts, from any path, size and codec name, on both
// path syntaxes (code page 932 lead bytes too).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/path_syntax.h"
#include "rename/proposal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  kadotag::PathSyntax syntax;
  switch (data[0] % 3) {
    case 0:
      syntax = kadotag::PosixPathSyntax();
      break;
    case 1:
      syntax = kadotag::WindowsPathSyntax();
      break;
    default:
      syntax = kadotag::WindowsPathSyntax();
      kadotag::AddCp932LeadBytes(syntax);
      break;
  }
  int32_t width;
  int32_t height;
  std::memcpy(&width, data + 1, 4);
  std::memcpy(&height, data + 5, 4);
  // The path, then a NUL, then the codec name as the table gave it.
  const std::string_view rest(reinterpret_cast<const char*>(data) + 9,
                              size - 9);
  const std::size_t split = rest.find('\0');
  const std::string_view path = rest.substr(0, split);
  const std::string_view raw_name = split == std::string_view::npos
                                        ? std::string_view()
                                        : rest.substr(split + 1);

  const std::string codec_name = kadotag::NameSafeCodecName(syntax, raw_name);
  if (codec_name.size() != raw_name.size()) std::abort();
  const std::string new_name =
      kadotag::NewFileName(syntax, path, width, height, codec_name);
  const std::string target = kadotag::TargetPath(syntax, path, new_name);

  // The new name stays one name in the file's own folder.
  if (kadotag::FolderPart(syntax, target) !=
          kadotag::FolderPart(syntax, path) ||
      kadotag::FileNamePart(syntax, target) != new_name) {
    std::abort();
  }
  if (kadotag::Extension(syntax, new_name) != ".avi") std::abort();

  const std::string text = kadotag::ProposalText(
      path,
      kadotag::InformationLine(width, height, raw_name.substr(0, 4),
                               codec_name),
      new_name);
  if (text.find(new_name) == std::string::npos) std::abort();
  return 0;
}
