/*
 * Takes one probed file from its facts to its rename: the new name is worked out, the user is
 * asked, and only a Yes leads on to JournaledRename. Failures end in a warning.
 */
#include "rename/process_file.h"

#include "rename/file_naming.h"
#include "rename/journaled_rename.h"
#include "rename/proposal.h"

namespace kadotag {

FileResult ProcessFile(const PathSyntax& syntax,
                       const platform::ProbedFile& file, int position,
                       int count, const CodecTable& table,
                       FileQuestions& questions, RenameJournal* journal) {
  const std::string& path = file.path;
  if (!file.facts || !file.pinned) {
    questions.Warn(path, FileProblem::kCannotOpen, file.facts.error());
    return FileResult::kFailed;
  }
  const FileNaming naming = NameFile(syntax, table, path, *file.facts);
  switch (
      questions.Ask(ProposalOf(path, *file.facts, naming, position, count))) {
    case Answer::kCancel:
      return FileResult::kCancel;
    case Answer::kYes: {
      const auto renamed =
          JournaledRename(journal, questions, *file.pinned,
                          TargetPath(syntax, path, naming.new_name));
      // The result has two layers. An empty optional means the user stopped the batch because the
      // intent could not be recorded; an error inside it means that this one rename failed.
      if (!renamed) return FileResult::kCancel;
      if (!*renamed) {
        questions.Warn(path, FileProblem::kCannotRename, renamed->error());
        return FileResult::kFailed;
      }
      return FileResult::kRenamed;
    }
    case Answer::kNo:
      break;
  }
  return FileResult::kSkipped;
}

}  // namespace kadotag
