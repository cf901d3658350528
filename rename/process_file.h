#pragma once

#include "base/path_syntax.h"
#include "platform/video.h"
#include "rename/codec_table.h"
#include "rename/file_questions.h"
#include "rename/rename_journal.h"

namespace kadotag {

// What became of one file: kRenamed on Yes; kSkipped when the answer was No;
// kFailed after the warning that it could not be opened or renamed; kCancel
// when the user chose Cancel: the batch stops.
enum class FileResult { kSkipped, kRenamed, kFailed, kCancel };

// Asks whether to rename one probed file and does so on Yes; a failure is
// reported as a warning. A rename is recorded in journal, unless that is
// kNoJournal.
FileResult ProcessFile(const PathSyntax& syntax,
                       const platform::ProbedFile& file, int position,
                       int count, const CodecTable& table,
                       FileQuestions& questions, RenameJournal* journal);

}  // namespace kadotag
