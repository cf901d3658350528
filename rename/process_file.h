#pragma once

#include "base/path_syntax.h"
#include "frontend/front_end.h"
#include "platform/video.h"
#include "rename/codec_table.h"

namespace kadotag {

// What became of one file: kFailed after the warning that it could not be
// opened or renamed; kCancel when the user chose Cancel: the batch stops.
enum class FileResult { kDone, kFailed, kCancel };

// Asks the front end whether to rename one probed file and does so on Yes;
// a failure is reported to the front end as a warning.
FileResult ProcessFile(const PathSyntax& syntax,
                       const platform::ProbedFile& file, int position,
                       int count, const CodecTable& table, FrontEnd& front_end);

}  // namespace kadotag
