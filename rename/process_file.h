#pragma once

#include <optional>
#include <string>

#include "base/path_syntax.h"
#include "frontend/front_end.h"
#include "platform/files.h"
#include "platform/video.h"
#include "rename/codec_table.h"

namespace kadotag {

// What became of one file: kFailed after the warning that it could not be
// opened or renamed; kCancel when the user chose Cancel: the batch stops.
enum class FileResult { kDone, kFailed, kCancel };

// Probes one file, asks the front end whether to rename it and does so on
// Yes; a failure is reported to the front end as a warning. pin comes
// in holding the step before's file, whose hold on its folder this file may
// share, and goes out holding this file's, if it could be pinned.
FileResult ProcessFile(const PathSyntax& syntax, const std::string& path,
                       int position, int count, const CodecTable& table,
                       const platform::VideoReader& video, FrontEnd& front_end,
                       std::optional<platform::PinnedFile>& pin);

}  // namespace kadotag
