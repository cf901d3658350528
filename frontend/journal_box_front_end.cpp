/*
 * Words the journal's problems and the undo's questions, and puts each in a message box through
 * ShowBox. The two Ask methods return the box's answer, while the warnings and notices drop it.
 * The helpers above the methods pick a sentence by the kind of problem and hold no state. One
 * order matters throughout: a translated text has to be looked up before the system is asked to
 * word an error, because the first lookup sets the locale that the system's wording follows.
 */
#include "frontend/journal_box_front_end.h"

#include "base/fill_in.h"
#include "base/kadotag_error.h"
#include "frontend/linux/reasons.h"
#include "platform/text.h"

namespace kadotag {
namespace {

// The path the file bears now, before it is taken back; folder must end with its slash, as nothing
// is put between the two.
std::string Shown(const ReversalProposal& reversal) {
  return platform::ForDisplay(std::string(reversal.folder) +
                              std::string(reversal.new_name));
}

// failure: the system's reason for kFailed, where the program tells it.
std::string Why(const ReversalProposal& reversal, ReversalProblem problem,
                const std::string& failure) {
  // Only the first two cases read failure; the others explain themselves from the problem and the
  // names in reversal. A value that no case names gives an empty text.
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
      // Without a later name to show, the sentence that ends in "to:" would break off, so a
      // shorter one is used.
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

// A reason of the system's, which it words itself.
bool IsSystemReason(std::error_code reason) {
  // An error code of value 0 counts as no reason, and so does one in the program's own category:
  // permission_denied passes, KadotagError::kFileChanged doesn't.
  return reason && reason.category() != KadotagCategory();
}

// The record's path and the system's reason; after a text looked up, as
// the first sets the locale that strerror follows.
std::string Because(const JournalProblem& problem) {
  // With the path /a/j and permission_denied this reads "/a/j: Permission denied" in an English
  // locale.
  return platform::ForDisplay(problem.path) + ": " + problem.error.message();
}

// Why the record can't be written.
std::string WhyNotWritten(const JournalProblem& problem) {
  switch (problem.kind) {
    case JournalProblem::Kind::kNoFolder:
      return platform::Translate(
          "Neither XDG_STATE_HOME nor HOME names a folder for it.");
    case JournalProblem::Kind::kForeign:
      return FillIn(
          platform::Translate("%s\nIt is not a journal of this program."),
          {platform::ForDisplay(problem.path)});
    // These kinds have no sentence of their own here and leave the switch for the path and the
    // system's reason.
    case JournalProblem::Kind::kCannotWrite:
    case JournalProblem::Kind::kCannotRead:
    case JournalProblem::Kind::kDamaged:
      break;
  }
  return Because(problem);
}

}  // namespace

std::string JournalBoxFrontEnd::CannotOpenText(std::error_code reason) const {
  // Looked up first: the first text sets the locale, which the system's
  // reason follows.
  const std::string text = platform::Translate("The file cannot be opened.");
  return text + "\n" +
         platform::ForDisplay(frontend::OpenFailureReason(reason));
}

Answer JournalBoxFrontEnd::AskGoOnWithoutJournal(
    const JournalProblem& problem) {
  // Looked up in a statement of its own, before WhyNotWritten runs: for kCannotWrite that goes
  // straight to the system's message, and the order in which a call's arguments are evaluated
  // isn't fixed.
  const std::string question = platform::Translate(
      "The rename journal cannot be written:\n%s\n\n"
      "Renames done now cannot be taken back with "
      "--undo.\nRename without the journal?");
  return ShowBox(BoxKind::kQuestion, FillIn(question, {WhyNotWritten(problem)}),
                 platform::Translate("Rename journal"));
}

Answer JournalBoxFrontEnd::AskReversal(const ReversalProposal& reversal) {
  // The question speaks of "the name above", so the old name has to stay the last thing before it.
  // The caption counts the questions: position 2 of count 5 shows as (2/5).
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
  // Why gets a failure text only for a reason of the system's. For kFailed with one of the
  // program's own errors it gets an empty string, and so says that the system refused the rename.
  ShowBox(BoxKind::kWarning,
          Shown(reversal) + "\n\n" +
              platform::Translate("The rename cannot be taken back.") + "\n" +
              Why(reversal, problem,
                  IsSystemReason(reversal.reason)
                      ? RenameFailureText(reversal.reason)
                      : std::string()),
          platform::Translate("Warning"));
}

void JournalBoxFrontEnd::ShowJournalProblem(const JournalProblem& problem) {
  std::string text;
  switch (problem.kind) {
    case JournalProblem::Kind::kForeign:
      text = FillIn(platform::Translate("The rename journal is damaged:\n%s\n"
                                        "It is not a journal of this program."),
                    {platform::ForDisplay(problem.path)});
      break;
    // The journal was still usable here: damaged_lines counts the lines passed over, and the box
    // tells that number along with the path.
    case JournalProblem::Kind::kDamaged:
      text = FillIn(
          platform::Translate("The rename journal is damaged:\n%s\n"
                              "Lines that could not be read were passed over: "
                              "%s"),
          {platform::ForDisplay(problem.path),
           std::to_string(problem.damaged_lines)});
      break;
    case JournalProblem::Kind::kNoFolder:
    case JournalProblem::Kind::kCannotWrite:
    case JournalProblem::Kind::kCannotRead: {
      // Kept apart from the FillIn call so that the lookup comes before Because asks for the
      // system's message.
      const std::string format =
          platform::Translate("The rename journal cannot be read:\n%s");
      text = FillIn(format, {Because(problem)});
      break;
    }
  }
  ShowBox(BoxKind::kWarning, text, platform::Translate("Warning"));
}

void JournalBoxFrontEnd::ShowNothingToUndo() {
  ShowBox(BoxKind::kInformation,
          platform::Translate("There is no batch of renames to take back."),
          platform::Translate("Kadotag - Undo"));
}

}  // namespace kadotag
