/*
 * Turns each listed file into a small row of bytes and indexes, and makes a column's text from
 * that row when asked. Set fills a row, SetOutcome later marks how its rename ended, and Text
 * reads both, through StatusText and TooltipText where problem and outcome must be weighed.
 * Folder, facts and reason texts go into Shared pools that only grow, so an index in a row stays
 * good.
 */
#include "frontend/gtk/list_rows.h"

#include <glib.h>

#include <algorithm>

#include "base/fill_in.h"
#include "frontend/linux/reasons.h"
#include "frontend/list_texts.h"
#include "platform/text.h"
#include "rename/proposal.h"

namespace kadotag::frontend {

using platform::ForDisplay;
using platform::Translate;

// Numbers texts from 0 in order of first arrival: "/v/", "/w/", "/v/" give 0, 1, 0.
std::uint32_t ListRows::Shared::Add(std::string_view text) {
  const auto found = index_.find(text);
  if (found != index_.end()) return found->second;
  const auto at = static_cast<std::uint32_t>(texts_.size());
  texts_.emplace_back(text);
  // The key must view the kept copy, not the argument, which may be a temporary, as in SetOutcome.
  index_.emplace(texts_.back(), at);
  return at;
}

// index may be at most size(). The file's texts are copied, so its views need not outlive the
// call.
void ListRows::Set(std::size_t index, const ListedFile& file) {
  if (index == rows_.size()) rows_.emplace_back();
  Row& row = rows_[index];
  const Proposal& p = file.proposal;
  const bool opened = file.problem != RowProblem::kCannotOpen;
  const std::string_view name = FileNamePart(syntax_, p.path);
  const std::string_view new_name = opened ? p.new_name : std::string_view();
  // make_unique zeroes the array, which supplies both NULs. For "a.avi" and "a(640x480 XviD).avi"
  // it is 5 + 1 + 19 + 1 = 26 bytes, with the new name at 6.
  row.names = std::make_unique<char[]>(name.size() + 1 + new_name.size() + 1);
  // An empty view may point nowhere, which memcpy must not be given.
  std::copy(name.begin(), name.end(), row.names.get());
  row.new_name_at = static_cast<std::uint32_t>(name.size() + 1);
  std::copy(new_name.begin(), new_name.end(),
            row.names.get() + row.new_name_at);
  // The tag is set apart where the new name is the old base name and it.
  const std::string tag = NameTag(p.width, p.height, p.codec_name);
  const std::string_view base = BaseName(syntax_, name);
  // The length test comes first, as substr throws when it starts past the end.
  const bool tagged = new_name.size() >= base.size() + tag.size() &&
                      new_name.substr(0, base.size()) == base &&
                      new_name.substr(base.size(), tag.size()) == tag;
  row.tag_at = static_cast<std::uint32_t>(tagged ? base.size() : 0);
  // Zero here marks a name without a tag set apart; tag_at can't, being 0 for an empty base too.
  row.extension_at =
      static_cast<std::uint32_t>(tagged ? base.size() + tag.size() : 0);
  row.folder = folders_.Add(FolderPart(syntax_, p.path));
  row.facts = facts_.Add(opened ? FactsText(p) : std::string());
  row.problem = file.problem;
  // Otherwise a row set again keeps its old index, which goes unread: only kCannotOpen and kFailed
  // use it, and each stores its own.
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
  // Takes the slot of a cannot-open reason; StatusText and TooltipText look at the outcome first.
  row.reason = reasons_.Add(ForDisplay(RenameFailureReason(outcome.reason)));
}

bool ListRows::checkable(std::size_t index) const {
  const Row& row = rows_[index];
  return row.problem == RowProblem::kNone && row.outcome == Outcome::kNone;
}

// Only the cannot-open text depends on the system's error, which the row doesn't keep, so Set
// stored it; the others follow from the problem alone.
std::string ListRows::ProblemText(const Row& row) const {
  if (row.problem == RowProblem::kCannotOpen) return reasons_[row.reason];
  return RowProblemText(row.problem, {});
}

std::string ListRows::StatusText(const Row& row) const {
  switch (row.outcome) {
    case Outcome::kRenamed:
      return Translate("Renamed");
    case Outcome::kFailed:
      return FillIn(Translate("Failed: %s"), {reasons_[row.reason]});
    case Outcome::kNone:
      break;
  }
  if (row.problem == RowProblem::kNone) return {};
  // Beside a warning's icon and a check box that can't be checked, the
  // reason alone says it, in less of a narrow screen.
  std::string reason = ProblemText(row);
  // Changes only ASCII a to z, so a translated reason that starts with a multibyte character stays
  // intact.
  if (!reason.empty()) reason[0] = g_ascii_toupper(reason[0]);
  return reason;
}

// Joined as plain text and escaped once at the end, so names, facts and translated reasons can't
// be taken for markup.
std::string ListRows::TooltipText(const Row& row) const {
  std::string text =
      ForDisplay(folders_[row.folder]) + ForDisplay(row.names.get());
  if (row.problem != RowProblem::kCannotOpen) {
    text += "\n" + ForDisplay(NewName(row)) + "\n" + facts_[row.facts];
  }
  if (row.outcome != Outcome::kNone) {
    text += "\n" + StatusText(row);
  } else if (row.problem != RowProblem::kNone) {
    text += "\n" + FillIn(Translate("Can't rename: %s"), {ProblemText(row)});
  }
  gchar* const markup = g_markup_escape_text(text.c_str(), -1);
  std::string escaped(markup);
  g_free(markup);
  return escaped;
}

// Only the tooltip is markup; the head is plain text.
std::string ListRows::FolderText(std::uint32_t folder,
                                 ListColumn column) const {
  if (column == kHead) return ForDisplay(folders_[folder]);
  if (column != kTooltip) return {};
  gchar* const markup =
      g_markup_escape_text(ForDisplay(folders_[folder]).c_str(), -1);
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
    case kIcon:
      return row.problem != RowProblem::kNone || row.outcome == Outcome::kFailed
                 ? "dialog-warning"
                 : "";
    case kNewBase:
    case kNewTag:
    case kNewExtension: {
      // A name that is already taken is shown; one that would only repeat
      // the tag, or that nothing was read for, is not.
      if (row.problem == RowProblem::kCannotOpen ||
          row.problem == RowProblem::kAlreadyTagged) {
        return {};
      }
      const std::string_view name = NewName(row);
      if (column == kNewBase) {
        // With the tag at 1 and the extension at 15, "a(640x480 XviD).avi" splits into "a",
        // "(640x480 XviD)" and ".avi"; without a tag the base is the whole name.
        return ForDisplay(
            name.substr(0, row.extension_at == 0 ? name.size() : row.tag_at));
      }
      if (row.extension_at == 0) return {};
      return column == kNewTag ? ForDisplay(name.substr(
                                     row.tag_at, row.extension_at - row.tag_at))
                               : ForDisplay(name.substr(row.extension_at));
    }
    case kFacts:
      return facts_[row.facts];
    case kStatus:
      return StatusText(row);
    case kTooltip:
      return TooltipText(row);
    case kHead:
    case kFile:
    case kChecked:
    case kCheckable:
    case kListColumns:
      break;
  }
  return {};
}

}  // namespace kadotag::frontend
