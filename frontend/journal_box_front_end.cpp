#include "frontend/journal_box_front_end.h"

#include "base/fill_in.h"
#include "frontend/linux/reasons.h"
#include "platform/text.h"

namespace kadotag {
namespace {

std::string Shown(const ReversalProposal& reversal) {
  return platform::ForDisplay(std::string(reversal.folder) +
                              std::string(reversal.new_name));
}

// failure: the system's reason for kFailed, where the program tells it.
std::string Why(const ReversalProposal& reversal, ReversalProblem problem,
                const std::string& failure) {
  switch (problem) {
    case ReversalProblem::kNone:
    case ReversalProblem::kFailed:
      if (!failure.empty()) return platform::ForDisplay(failure);
      return platform::Translate("The system refused the rename.");
    case ReversalProblem::kNeverRenamed:
      return platform::Translate("The file was never renamed.");
    case ReversalProblem::kGone:
      return platform::Translate("Nothing bears its new name any more.");
    case ReversalProblem::kRenamedAgain:
      if (reversal.renamed_to.empty()) {
        return platform::Translate("The file has been renamed again since.");
      }
      return FillIn(
          platform::Translate("The file has been renamed again since, to:\n%s"),
          {platform::ForDisplay(reversal.renamed_to)});
    case ReversalProblem::kReplaced:
      return platform::Translate("Another file bears its new name now.");
    case ReversalProblem::kOldNameTaken:
      return FillIn(platform::Translate("Its old name is taken:\n%s"),
                    {platform::ForDisplay(reversal.old_name)});
  }
  return {};
}

}  // namespace

std::string JournalBoxFrontEnd::CannotOpenText(std::error_code reason) const {
  // Looked up first: the first text sets the locale, which the system's
  // reason follows.
  const std::string text = platform::Translate("The file cannot be opened.");
  return text + "\n" +
         platform::ForDisplay(frontend::OpenFailureReason(reason));
}

Answer JournalBoxFrontEnd::AskGoOnWithoutJournal(const std::string& reason) {
  return ShowBox(
      BoxKind::kQuestion,
      FillIn(platform::Translate("The rename journal cannot be written:\n%s\n\n"
                                 "Renames done now cannot be taken back with "
                                 "--undo.\nRename without the journal?"),
             {reason}),
      platform::Translate("Rename journal"));
}

Answer JournalBoxFrontEnd::AskReversal(const ReversalProposal& reversal) {
  return ShowBox(
      BoxKind::kQuestion,
      Shown(reversal) + "\n\n" + platform::ForDisplay(reversal.old_name) +
          "\n\n" +
          platform::Translate("Rename the file back to the name above?"),
      FillIn(
          platform::Translate("Kadotag - Undo (%s/%s)"),
          {std::to_string(reversal.position), std::to_string(reversal.count)}));
}

void JournalBoxFrontEnd::WarnReversal(const ReversalProposal& reversal,
                                      ReversalProblem problem) {
  ShowBox(BoxKind::kWarning,
          Shown(reversal) + "\n\n" +
              platform::Translate("The rename cannot be taken back.") + "\n" +
              Why(reversal, problem,
                  reversal.reason ? RenameFailureText(reversal.reason)
                                  : std::string()),
          platform::Translate("Warning"));
}

void JournalBoxFrontEnd::ShowJournalProblem(const std::string& reason) {
  ShowBox(BoxKind::kWarning, reason, platform::Translate("Warning"));
}

void JournalBoxFrontEnd::ShowNothingToUndo() {
  ShowBox(BoxKind::kInformation,
          platform::Translate("There is no batch of renames to take back."),
          platform::Translate("Kadotag - Undo"));
}

}  // namespace kadotag
