#include "rename/process_file.h"

#include "platform/files.h"
#include "platform/video.h"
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
  const platform::VideoFacts& facts = *file.facts;

  const std::string codec_name =
      NameSafeCodecName(syntax, LookUpCodecName(table, facts.codec));
  const std::string new_name =
      NewFileName(syntax, path, facts.width, facts.height, codec_name,
                  facts.container == platform::VideoContainer::kAvi);
  Proposal proposal;
  proposal.path = path;
  proposal.width = facts.width;
  proposal.height = facts.height;
  proposal.fourcc = facts.codec;
  proposal.codec_name = codec_name;
  proposal.new_name = new_name;
  proposal.position = position;
  proposal.count = count;

  switch (questions.Ask(proposal)) {
    case Answer::kCancel:
      return FileResult::kCancel;
    case Answer::kYes: {
      const std::string target = TargetPath(syntax, path, new_name);
      if (!RecordIntent(journal, questions, *file.pinned, target)) {
        return FileResult::kCancel;
      }
      const ErrorOr<Success> renamed =
          platform::RenameNoReplace(*file.pinned, target);
      if (journal) journal->Outcome(static_cast<bool>(renamed));
      if (!renamed) {
        questions.Warn(path, FileProblem::kCannotRename, renamed.error());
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
