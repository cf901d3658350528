#include "rename/rename_journal.h"

namespace kadotag {

bool MayRenameWithJournal(RenameJournal* journal, FileQuestions& questions) {
  if (journal == nullptr) return true;
  const std::optional<std::string> problem = journal->ProblemOnce();
  return !problem || questions.AskGoOnWithoutJournal(*problem) == Answer::kYes;
}

}  // namespace kadotag
