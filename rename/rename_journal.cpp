/*
 * Decides whether a rename may go on: at once without a journal or with its intent recorded,
 * otherwise only when the user answers Yes.
 */
#include "rename/rename_journal.h"

namespace kadotag {

bool RecordIntent(RenameJournal* journal, FileQuestions& questions,
                  const platform::PinnedFile& file, const std::string& to) {
  return journal == nullptr ||
         GoOnWithout(journal->Intent(file, to), questions);
}

bool GoOnWithout(const std::optional<JournalProblem>& problem,
                 FileQuestions& questions) {
  return !problem || questions.AskGoOnWithoutJournal(*problem) == Answer::kYes;
}

}  // namespace kadotag
