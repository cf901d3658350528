/*
 * Records the intent, renames, then records the outcome, in that order, so a batch cut short in
 * between has still named the file.
 */
#include "rename/journaled_rename.h"

namespace kadotag {

std::optional<ErrorOr<Success>> JournaledRename(
    RenameJournal* journal, FileQuestions& questions,
    const platform::PinnedFile& file, const std::string& target) {
  if (!RecordIntent(journal, questions, file, target)) return std::nullopt;
  ErrorOr<Success> renamed = platform::RenameNoReplace(file, target);
  if (journal) journal->Outcome(static_cast<bool>(renamed));
  return renamed;
}

}  // namespace kadotag
