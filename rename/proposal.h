// The texts of the rename question, composed from the facts of one file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/path_syntax.h"

namespace kadotag {

// The codec name with every byte that a file name can't hold replaced by
// "_", so the new name stays one name in the file's own folder.
std::string NameSafeCodecName(const PathSyntax& syntax, std::string_view name);

// "Frame size: W x H / Codec: F (N)" in the user's language
std::string InformationLine(int32_t width, int32_t height,
                            std::string_view fourcc,
                            std::string_view codec_name);

// "(WxH N)": what a new name adds to the file's base name.
std::string NameTag(int32_t width, int32_t height, std::string_view codec_name);

// The file's base name, then its tag, then ".avi" for an AVI file; any
// other kind of video keeps its own extension as written, or none.
std::string NewFileName(const PathSyntax& syntax, std::string_view path,
                        int32_t width, int32_t height,
                        std::string_view codec_name, bool avi = true);

// The new name in the file's own folder.
std::string TargetPath(const PathSyntax& syntax, std::string_view path,
                       std::string_view new_name);

std::string ProposalText(std::string_view path,
                         std::string_view information_line,
                         std::string_view new_name);

// "Kadotag (position/count)"
std::string ProposalCaption(int position, int count);

}  // namespace kadotag
