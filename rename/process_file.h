#pragma once

#include <string>

#include "platform/path_syntax.h"
#include "rename/codec_table.h"

namespace kadotag {

// Probes one file, asks whether to rename it and does so on Yes. false only
// when the user chose Cancel: the batch stops.
bool ProcessFile(const PathSyntax& syntax, const std::string& path,
                 int position, int count, const CodecTable& table);

}  // namespace kadotag
