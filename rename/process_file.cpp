#include "rename/process_file.h"

#include "platform/avi.h"
#include "platform/files.h"
#include "rename/proposal.h"

namespace kadotag {

FileResult ProcessFile(const PathSyntax& syntax,
                       const platform::ProbedFile& file, int position,
                       int count, const CodecTable& table,
                       FrontEnd& front_end) {
  const std::string& path = file.path;
  if (!file.facts || !file.pinned) {
    front_end.Warn(path, FileProblem::kCannotOpen);
    return FileResult::kFailed;
  }
  const platform::AviFacts& facts = *file.facts;

  const std::string codec_name =
      NameSafeCodecName(syntax, LookUpCodecName(table, facts.fourcc));
  const std::string new_name =
      NewFileName(syntax, path, facts.width, facts.height, codec_name);
  Proposal proposal;
  proposal.path = path;
  proposal.width = facts.width;
  proposal.height = facts.height;
  proposal.fourcc = facts.fourcc;
  proposal.codec_name = codec_name;
  proposal.new_name = new_name;
  proposal.position = position;
  proposal.count = count;

  switch (front_end.Ask(proposal)) {
    case Answer::kCancel:
      return FileResult::kCancel;
    case Answer::kYes: {
      std::string reason;
      if (!platform::RenameNoReplace(
              *file.pinned, TargetPath(syntax, path, new_name), &reason)) {
        front_end.WarnRenameFailed(path, reason);
        return FileResult::kFailed;
      }
      return FileResult::kRenamed;
    }
    case Answer::kNo:
      break;
  }
  return FileResult::kDone;
}

}  // namespace kadotag
