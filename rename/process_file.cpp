#include "rename/process_file.h"

#include "platform/platform.h"
#include "rename/probe_avi.h"
#include "rename/proposal.h"

namespace kadotag {
namespace {

void Warn(const std::string& path, const char* message) {
  platform::ShowMessageBox(platform::ForDisplay(path) + "\n\n" + message,
                           platform::Translate("Warning"),
                           platform::kMbIconWarning);
}

}  // namespace

FileResult ProcessFile(const PathSyntax& syntax, const std::string& path,
                       int position, int count, const CodecTable& table,
                       std::optional<platform::PinnedFile>& pin) {
  // The file is pinned for its whole turn, so Yes renames what was shown.
  pin = platform::PinnedFile::Pin(path, pin ? &*pin : nullptr);
  const std::optional<platform::PinnedFile>& file = pin;
  AviFacts facts;
  if (!file || !ProbeAvi(*file, facts)) {
    Warn(path, platform::Translate("The file cannot be opened.\n"
                                   "It may not be an AVI file."));
    return FileResult::kFailed;
  }

  const std::string codec_name =
      NameSafeCodecName(syntax, LookUpCodecName(table, facts.fourcc));
  const std::string new_name =
      NewFileName(syntax, path, facts.width, facts.height, codec_name);
  const std::string information = InformationLine(
      facts.width, facts.height, platform::ForDisplay(facts.fourcc),
      platform::ForDisplay(codec_name));
  const std::string text = ProposalText(platform::ForDisplay(path), information,
                                        platform::ForDisplay(new_name));

  constexpr unsigned kQuestion = platform::kMbYesNoCancel |
                                 platform::kMbIconQuestion |
                                 platform::kMbDefButton2;
  switch (platform::ShowMessageBox(text, ProposalCaption(position, count),
                                   kQuestion)) {
    case platform::kIdCancel:
      return FileResult::kCancel;
    case platform::kIdYes:
      if (!platform::RenameNoReplace(*file,
                                     TargetPath(syntax, path, new_name))) {
        Warn(path, platform::Translate("The file could not be renamed."));
        return FileResult::kFailed;
      }
      return FileResult::kDone;
    default:
      return FileResult::kDone;
  }
}

}  // namespace kadotag
