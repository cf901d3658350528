/*
 * Composes the wording of each message box and passes it to ShowBox, which a derived class
 * supplies. Warnings, the codec-table error and the stop report are first built as a Box by a
 * const method, so their wording can be had without showing anything; the question and the about
 * text go to ShowBox directly. Derived classes vary the wording through the virtual text methods,
 * not by composing boxes anew.
 */
#include "frontend/box_front_end.h"

#include <utility>

#include "base/kadotag_error.h"
#include "platform/text.h"
#include "rename/proposal.h"

namespace kadotag {

// An empty code counts as nothing there. A path that leads through a regular file, such as
// clip.avi/x, gives not_a_directory.
bool NamesNothing(std::error_code reason) {
  return !reason || reason == std::errc::no_such_file_or_directory ||
         reason == std::errc::not_a_directory;
}

bool NoReasonToOpen(std::error_code reason) {
  return !reason || reason == std::errc::invalid_argument ||
         reason == KadotagError::kNotAVideo ||
         reason == KadotagError::kFileChanged;
}

// An empty code would yield its category's text for no error, hence the condition that
// NoReasonToOpen is false.
std::string OpenReasonText(std::error_code reason) {
  if (reason == KadotagError::kNoFrameSize) {
    return platform::Translate("the video has no frame size");
  }
  return reason.message();
}

// The proposal holds the file's raw bytes, so each string passes through ForDisplay before it
// joins the text.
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

Box BoxFrontEnd::WarningBox(const std::string& path, FileProblem problem,
                            std::error_code reason) const {
  std::string text =
      platform::ForDisplay(path) + "\n\n" +
      (problem == FileProblem::kCannotOpen
           ? CannotOpenText(reason)
           : platform::Translate("The file could not be renamed."));
  // RenameFailureText may return raw bytes, as ForDisplay is applied here; CannotOpenText's result
  // is added above as it comes.
  if (problem == FileProblem::kCannotRename) {
    const std::string why = RenameFailureText(reason);
    if (!why.empty()) text += "\n" + platform::ForDisplay(why);
  }
  return {BoxKind::kWarning, std::move(text), platform::Translate("Warning")};
}

std::string BoxFrontEnd::CannotOpenText(std::error_code reason) const {
  (void)reason;
  return platform::Translate(
      "The file cannot be opened.\nIt may not be an AVI file.");
}

void BoxFrontEnd::Warn(const std::string& path, FileProblem problem,
                       std::error_code reason) {
  const Box box = WarningBox(path, problem, reason);
  ShowBox(box.kind, box.text, box.caption);
}

void BoxFrontEnd::ShowAbout(const std::string& text) {
  ShowBox(BoxKind::kInformation, text, platform::Translate("Kadotag - About"));
}

Box BoxFrontEnd::CodecTableErrorBox(const std::vector<std::string>& places,
                                    std::error_code reason) const {
  // With permission_denied, a program that doesn't tell the places still says "not found"; one
  // that does says "cannot be read".
  const bool missing = !TellsCodecTablePlaces() || NamesNothing(reason);
  std::string text =
      missing ? platform::Translate("Codec.txt was not found. Kadotag ends.")
              : platform::Translate("Codec.txt cannot be read. Kadotag ends.");
  if (TellsCodecTablePlaces()) {
    text += "\n\n";
    text += platform::Translate("Looked for:");
    // The places keep the caller's order, one to a line.
    for (const std::string& place : places) {
      text += "\n";
      text += platform::ForDisplay(place);
    }
  }
  return {BoxKind::kError, std::move(text), platform::Translate("Error")};
}

void BoxFrontEnd::ShowCodecTableError(const std::vector<std::string>& places,
                                      std::error_code reason) {
  const Box box = CodecTableErrorBox(places, reason);
  ShowBox(box.kind, box.text, box.caption);
}

Box BoxFrontEnd::StoppedBox() const {
  return {BoxKind::kWarning, platform::Translate("Processing was stopped."),
          platform::Translate("Report")};
}

void BoxFrontEnd::ShowStopped() {
  const Box box = StoppedBox();
  ShowBox(box.kind, box.text, box.caption);
}

}  // namespace kadotag
