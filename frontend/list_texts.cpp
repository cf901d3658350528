#include "frontend/list_texts.h"

#include "base/fill_in.h"
#include "platform/text.h"

namespace kadotag {

std::string RowProblemText(RowProblem problem) {
  switch (problem) {
    case RowProblem::kNone:
      break;
    case RowProblem::kCannotOpen:
      return platform::Translate("cannot be opened; it may not be an AVI file");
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

std::string FactsText(const Proposal& proposal) {
  return std::to_string(proposal.width) + "x" +
         std::to_string(proposal.height) + " " +
         platform::ForDisplay(proposal.fourcc) + " (" +
         platform::ForDisplay(proposal.codec_name) + ")";
}

std::string SummaryText(const BatchSummary& summary) {
  return FillIn(
      platform::Translate("%s renamed, %s skipped, %s failed"),
      {std::to_string(summary.renamed), std::to_string(summary.skipped),
       std::to_string(summary.failed)});
}

std::string SearchedText(const std::vector<std::string>& searched) {
  std::string text;
  for (const std::string& path : searched) {
    if (!text.empty()) text += ", ";
    text += platform::ForDisplay(path);
  }
  return text;
}

}  // namespace kadotag
