#pragma once

#include <optional>
#include <string>

#include "base/error_or.h"
#include "platform/files.h"
#include "rename/file_questions.h"
#include "rename/rename_journal.h"

namespace kadotag {

// Renames file to the full path target, its intent recorded in journal
// before and its outcome after (unless journal is kNoJournal). Nothing when
// the intent can't be recorded and the user, asked, stops the batch.
std::optional<ErrorOr<Success>> JournaledRename(
    RenameJournal* journal, FileQuestions& questions,
    const platform::PinnedFile& file, const std::string& target);

}  // namespace kadotag
