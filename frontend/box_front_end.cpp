#include "frontend/box_front_end.h"

#include "platform/text.h"
#include "rename/proposal.h"

namespace kadotag {

std::string QuestionText(const Proposal& proposal) {
  const std::string information = InformationLine(
      proposal.width, proposal.height, platform::ForDisplay(proposal.fourcc),
      platform::ForDisplay(proposal.codec_name));
  return ProposalText(platform::ForDisplay(proposal.path), information,
                      platform::ForDisplay(proposal.new_name));
}

std::string QuestionCaption(const Proposal& proposal) {
  return ProposalCaption(proposal.position, proposal.count);
}

Answer BoxFrontEnd::Ask(const Proposal& proposal) {
  return ShowBox(BoxKind::kQuestion, QuestionText(proposal),
                 QuestionCaption(proposal));
}

void BoxFrontEnd::Warn(const std::string& path, FileProblem problem,
                       std::error_code reason) {
  std::string text =
      platform::ForDisplay(path) + "\n\n" +
      (problem == FileProblem::kCannotOpen
           ? platform::Translate("The file cannot be opened.\n"
                                 "It may not be an AVI file.")
           : platform::Translate("The file could not be renamed."));
  if (problem == FileProblem::kCannotRename) {
    const std::string why = RenameFailureText(reason);
    if (!why.empty()) text += "\n" + platform::ForDisplay(why);
  }
  ShowBox(BoxKind::kWarning, text, platform::Translate("Warning"));
}

void BoxFrontEnd::ShowAbout(const std::string& text) {
  ShowBox(BoxKind::kInformation, text, platform::Translate("Kadotag - About"));
}

void BoxFrontEnd::ShowCodecTableError(const std::vector<std::string>&,
                                      std::error_code) {
  ShowBox(BoxKind::kError,
          platform::Translate("Codec.txt was not found. Kadotag ends."),
          platform::Translate("Error"));
}

void BoxFrontEnd::ShowStopped() {
  ShowBox(BoxKind::kWarning, platform::Translate("Processing was stopped."),
          platform::Translate("Report"));
}

}  // namespace kadotag
