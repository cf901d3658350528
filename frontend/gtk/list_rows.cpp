#include "frontend/gtk/list_rows.h"

#include <glib.h>

#include <algorithm>

#include "base/fill_in.h"
#include "frontend/linux/reasons.h"
#include "frontend/list_texts.h"
#include "platform/text.h"

namespace kadotag::frontend {

using platform::ForDisplay;
using platform::Translate;

std::uint32_t ListRows::Shared::Add(std::string_view text) {
  const auto found = index_.find(text);
  if (found != index_.end()) return found->second;
  const auto at = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  index_.emplace(texts_.back(), at);
  return at;
}

void ListRows::Set(std::size_t index, const ListedFile& file) {
  if (index == rows_.size()) rows_.emplace_back();
  Row& row = rows_[index];
  const Proposal& p = file.proposal;
  const bool opened = file.problem != RowProblem::kCannotOpen;
  const std::string_view name = FileNamePart(syntax_, p.path);
  const std::string_view new_name = opened ? p.new_name : std::string_view();
  row.names = std::make_unique<char[]>(name.size() + 1 + new_name.size() + 1);
  // An empty view may point nowhere, which memcpy must not be given.
  std::copy(name.begin(), name.end(), row.names.get());
  row.new_name_at = static_cast<std::uint32_t>(name.size() + 1);
  std::copy(new_name.begin(), new_name.end(),
            row.names.get() + row.new_name_at);
  row.folder = folders_.Add(FolderPart(syntax_, p.path));
  row.codec = codecs_.Add(opened ? CodecText(p) : std::string());
  row.width = opened ? p.width : 0;
  row.height = opened ? p.height : 0;
  row.problem = file.problem;
  if (!opened) {
    row.reason = reasons_.Add(RowProblemText(file.problem, file.reason));
  }
  row.outcome = Outcome::kNone;
  row.checked = false;
}

void ListRows::SetOutcome(std::size_t index, const RenameOutcome& outcome) {
  Row& row = rows_[index];
  if (outcome.renamed) {
    row.outcome = Outcome::kRenamed;
    return;
  }
  row.outcome = Outcome::kFailed;
  row.reason = reasons_.Add(ForDisplay(RenameFailureReason(outcome.reason)));
}

bool ListRows::checkable(std::size_t index) const {
  const Row& row = rows_[index];
  return row.problem == RowProblem::kNone && row.outcome == Outcome::kNone;
}

std::string ListRows::ProblemText(const Row& row) const {
  if (row.problem == RowProblem::kCannotOpen) return reasons_[row.reason];
  return RowProblemText(row.problem, {});
}

std::string ListRows::NewNameText(const Row& row) const {
  const std::string new_name = ForDisplay(row.names.get() + row.new_name_at);
  switch (row.outcome) {
    case Outcome::kRenamed:
      return FillIn(Translate("Renamed: %s"), {new_name});
    case Outcome::kFailed:
      return FillIn(Translate("Failed: %s"), {reasons_[row.reason]});
    case Outcome::kNone:
      break;
  }
  if (row.problem != RowProblem::kNone) {
    return FillIn(Translate("Can't rename: %s"), {ProblemText(row)});
  }
  return new_name;
}

std::string ListRows::TooltipText(const Row& row) const {
  std::string text =
      ForDisplay(folders_[row.folder]) + ForDisplay(row.names.get());
  if (row.problem != RowProblem::kCannotOpen) {
    text += "\n" + ForDisplay(row.names.get() + row.new_name_at);
  }
  if (row.problem != RowProblem::kNone) {
    text += "\n" + FillIn(Translate("Can't rename: %s"), {ProblemText(row)});
  }
  gchar* const markup = g_markup_escape_text(text.c_str(), -1);
  std::string escaped(markup);
  g_free(markup);
  return escaped;
}

std::string ListRows::Text(std::size_t index, ListColumn column) const {
  const Row& row = rows_[index];
  switch (column) {
    case kName:
      return ForDisplay(row.names.get());
    case kFolder:
      return ForDisplay(folders_[row.folder]);
    case kSize:
      if (row.problem == RowProblem::kCannotOpen) return {};
      return std::to_string(row.width) + " x " + std::to_string(row.height);
    case kCodec:
      return codecs_[row.codec];
    case kNewName:
      return NewNameText(row);
    case kTooltip:
      return TooltipText(row);
    case kChecked:
    case kCheckable:
    case kListColumns:
      break;
  }
  return {};
}

}  // namespace kadotag::frontend
