/*
 * Composes the new file name and the texts that ask about it. The name is the old base name, the
 * tag and an extension; TargetPath puts it back into the file's folder. NewFileName takes the
 * codec name as it is, so a name with bytes barred from file names has to go through
 * NameSafeCodecName first.
 */
#include "rename/proposal.h"

#include <charconv>

#include "base/fill_in.h"
#include "platform/text.h"

namespace kadotag {

std::string NameSafeCodecName(const PathSyntax& syntax, std::string_view name) {
  std::string safe(name);
  for (std::size_t i = 0; i < safe.size(); ++i) {
    // No second byte is below 0x40, so a "/" or ":" after a lead byte is
    // still itself and must not pass.
    if (syntax.IsLead(safe[i]) && i + 1 < safe.size() &&
        static_cast<unsigned char>(safe[i + 1]) >= 0x40) {
      // Steps over the second byte of a double-byte character: in 83 5C the 5C would otherwise be
      // taken for a backslash and replaced, which would break the character.
      ++i;
    } else if (syntax.not_in_names[static_cast<unsigned char>(safe[i])]) {
      safe[i] = '_';
    }
  }
  return safe;
}

std::string InformationLine(int32_t width, int32_t height,
                            std::string_view fourcc,
                            std::string_view codec_name) {
  return FillIn(
      platform::Translate("Frame size: %s x %s / Codec: %s (%s)"),
      {std::to_string(width), std::to_string(height), fourcc, codec_name});
}

namespace {

// before, "(WxH codec)", after: made in one allocation.
std::string Tagged(std::string_view before, int32_t width, int32_t height,
                   std::string_view codec_name, std::string_view after) {
  char size[32];
  // An int32_t takes at most 11 characters, as in -2147483648, so two of them and the "x" come to
  // 23 and neither to_chars call can run out of room.
  char* end = std::to_chars(size, size + 16, width).ptr;
  *end++ = 'x';
  end = std::to_chars(end, size + sizeof size, height).ptr;
  const std::string_view frame(size, static_cast<std::size_t>(end - size));
  std::string text;
  // The 3 stands for the two brackets and the blank.
  text.reserve(before.size() + frame.size() + codec_name.size() + after.size() +
               3);
  text += before;
  text += '(';
  text += frame;
  text += ' ';
  text += codec_name;
  text += ')';
  text += after;
  return text;
}

}  // namespace

std::string NameTag(int32_t width, int32_t height,
                    std::string_view codec_name) {
  return Tagged({}, width, height, codec_name, {});
}

std::string NewFileName(const PathSyntax& syntax, std::string_view path,
                        int32_t width, int32_t height,
                        std::string_view codec_name, bool avi) {
  // The folders are cut off first, so that a dot in one, as in "D:\Clips.x\clip", is not taken for
  // the start of an extension.
  const std::string_view file_name = FileNamePart(syntax, path);
  return Tagged(BaseName(syntax, file_name), width, height, codec_name,
                avi ? std::string_view(".avi") : Extension(syntax, file_name));
}

std::string TargetPath(const PathSyntax& syntax, std::string_view path,
                       std::string_view new_name) {
  std::string target(FolderPart(syntax, path));
  // Nothing is put in between, as the folder part still ends in its delimiter.
  target += new_name;
  return target;
}

std::string ProposalText(std::string_view path,
                         std::string_view information_line,
                         std::string_view new_name) {
  std::string text(path);
  text += "\n\n";
  text += information_line;
  text += "\n\n";
  text += new_name;
  text += "\n\n";
  text += platform::Translate("Rename the file to the name above?");
  return text;
}

std::string ProposalCaption(int position, int count) {
  return "Kadotag (" + std::to_string(position) + "/" + std::to_string(count) +
         ")";
}

}  // namespace kadotag
