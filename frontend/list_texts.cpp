/*
 * Words the rows, counts and reasons of a listed batch as translated strings, without any state.
 * The reasons start in lower case and end without a full stop, because callers set them behind
 * something else: the terminal list after a row's text and a colon, the undo rows inside "Can't
 * take back: %s". Names, paths and codec texts go through ForDisplay before they are joined in.
 */
#include "frontend/list_texts.h"

#include "base/fill_in.h"
#include "frontend/box_front_end.h"
#include "platform/text.h"

namespace kadotag {

// reason is read for kCannotOpen alone, so callers may pass {} with any other problem; kNone gives
// an empty text.
std::string RowProblemText(RowProblem problem, std::error_code reason) {
  switch (problem) {
    case RowProblem::kNone:
      break;
    case RowProblem::kCannotOpen:
      // permission_denied gives "cannot be opened: " and the system's words; an empty reason gives
      // the sentence about the video file.
      if (!NoReasonToOpen(reason)) {
        // Looked up first: the first text sets the locale, which the
        // system's reason follows.
        const std::string text = platform::Translate("cannot be opened: %s");
        return FillIn(text, {platform::ForDisplay(OpenReasonText(reason))});
      }
      return platform::Translate(
          "cannot be opened; it may not be a video file");
    case RowProblem::kAlreadyTagged:
      return platform::Translate("the name already ends with this tag");
    case RowProblem::kNameTooLong:
      return platform::Translate("the new name is too long for the folder");
    case RowProblem::kNameTaken:
      return platform::Translate("the new name is already taken");
    case RowProblem::kSameName:
      return platform::Translate("another file would get the same name");
  }
  return {};
}

std::string CodecText(const Proposal& proposal) {
  return platform::ForDisplay(proposal.fourcc) + " (" +
         platform::ForDisplay(proposal.codec_name) + ")";
}

std::string FactsText(const Proposal& proposal) {
  return std::to_string(proposal.width) + "x" +
         std::to_string(proposal.height) + " " + CodecText(proposal);
}

std::string SummaryText(const BatchSummary& summary) {
  // The counts are passed in the order of the English text: 2, 4 and 1 read "2 renamed, 4 skipped,
  // 1 failed".
  return FillIn(
      platform::Translate("%s renamed, %s skipped, %s failed"),
      {std::to_string(summary.renamed), std::to_string(summary.skipped),
       std::to_string(summary.failed)});
}

std::string ReversalProblemText(const ReversalProposal& reversal,
                                ReversalProblem problem,
                                const std::string& failure) {
  // The journal's boxes have the same cases as full sentences in a switch of their own, so a new
  // problem needs a text in both.
  switch (problem) {
    case ReversalProblem::kNone:
    case ReversalProblem::kFailed:
      // The undo rows pass no failure, as they word kFailed themselves in ShowOutcome.
      if (!failure.empty()) return platform::ForDisplay(failure);
      return platform::Translate("the system refused the rename");
    case ReversalProblem::kNeverRenamed:
      return platform::Translate("the file was never renamed");
    case ReversalProblem::kGone:
      return platform::Translate("nothing bears its new name any more");
    case ReversalProblem::kRenamedAgain:
      if (reversal.renamed_to.empty()) {
        return platform::Translate("the file has been renamed again since");
      }
      return FillIn(
          platform::Translate("the file has been renamed again since, to %s"),
          {platform::ForDisplay(reversal.renamed_to)});
    case ReversalProblem::kReplaced:
      return platform::Translate("another file bears its new name now");
    case ReversalProblem::kOldNameTaken:
      return platform::Translate("its old name is taken");
  }
  return {};
}

std::string UndoSummaryText(const UndoSummary& summary) {
  return FillIn(platform::Translate("%s taken back, %s left, %s failed"),
                {std::to_string(summary.taken_back),
                 std::to_string(summary.left), std::to_string(summary.failed)});
}

std::string SearchedText(const std::vector<std::string>& searched) {
  std::string text;
  for (const std::string& path : searched) {
    // The separator goes before each path but the first, so /a and /b give "/a, /b" and an empty
    // list gives an empty text.
    if (!text.empty()) text += ", ";
    text += platform::ForDisplay(path);
  }
  return text;
}

}  // namespace kadotag
