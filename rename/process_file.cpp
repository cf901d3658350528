#include "rename/process_file.h"

#include "platform/files.h"
#include "platform/video.h"
#include "rename/proposal.h"

namespace kadotag {

FileResult ProcessFile(const PathSyntax& syntax, const std::string& path,
                       int position, int count, const CodecTable& table,
                       const platform::VideoReader& video, FrontEnd& front_end,
                       std::optional<platform::PinnedFile>& pin) {
  // The file is pinned for its whole turn, so Yes renames what was shown.
  pin = platform::PinnedFile::Pin(path, pin ? &*pin : nullptr);
  const std::optional<platform::PinnedFile>& file = pin;
  const std::optional<platform::VideoFacts> read =
      file ? video.Facts(*file) : std::nullopt;
  if (!read) {
    front_end.Warn(path, FileProblem::kCannotOpen);
    return FileResult::kFailed;
  }
  const platform::VideoFacts& facts = *read;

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

  switch (front_end.Ask(proposal)) {
    case Answer::kCancel:
      return FileResult::kCancel;
    case Answer::kYes:
      if (!platform::RenameNoReplace(*file,
                                     TargetPath(syntax, path, new_name))) {
        front_end.Warn(path, FileProblem::kCannotRename);
        return FileResult::kFailed;
      }
      return FileResult::kDone;
    case Answer::kNo:
      break;
  }
  return FileResult::kDone;
}

}  // namespace kadotag
