// What a file's facts make of its name, and the question that proposes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/path_syntax.h"
#include "platform/video.h"
#include "rename/codec_table.h"
#include "rename/file_questions.h"

namespace kadotag {

struct FileNaming {
  std::string codec_name;  // as a name can hold it
  std::string new_name;    // empty for none
};

FileNaming NameFile(const PathSyntax& syntax, const CodecTable& table,
                    std::string_view path, const platform::VideoFacts& facts);

// "(WxH N)" of the file, as its new name ends.
std::string NameTagOf(const platform::VideoFacts& facts,
                      std::string_view codec_name);

// The file's proposal; it points into path, facts and naming.
Proposal ProposalOf(std::string_view path, const platform::VideoFacts& facts,
                    const FileNaming& naming, int position, int count);

}  // namespace kadotag
