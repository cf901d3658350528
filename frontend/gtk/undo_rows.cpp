/*
 * Keeps the rows of an undo in a GTK list store and hands back which of them are ticked. Show
 * fills a row for each rename, Toggle and SelectAll change the ticks, Checked reads them out as
 * row indexes, and ShowOutcome locks a row and tells what became of it. The ticks live in the
 * store while checked_ counts them for ActionLabel, so code that changes a tick must change the
 * count with it.
 */
#include "frontend/gtk/undo_rows.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "base/fill_in.h"
#include "frontend/gtk/list_columns.h"
#include "frontend/linux/reasons.h"
#include "frontend/list_texts.h"
#include "platform/text.h"

namespace kadotag::frontend {
namespace {

using platform::Translate;

// The undo's rows, in a store of their own: an undo has few.
enum UndoColumn {
  kUndoChecked,    // boolean
  kUndoCheckable,  // boolean
  kUndoIcon,       // a warning's icon name where it can't be taken back
  kUndoName,       // the file's name now
  kUndoOldName,    // the name it goes back to
  kUndoStatus,     // why it can't be taken back, or what became of it
  kUndoTooltip,    // markup: its path, old name and status
  kUndoColumns
};

// GTK takes only UTF-8, while a file name on Linux may hold other bytes, so names and paths pass
// through here before they reach the store.
std::string Shown(std::string_view bytes) {
  return platform::ForDisplay(bytes);
}

}  // namespace

UndoRows::UndoRows(GtkTreeView* tree) {
  GType types[kUndoColumns];
  // Each column is a string unless the next line names it, so a new boolean column must be added
  // there.
  std::fill(std::begin(types), std::end(types), G_TYPE_STRING);
  types[kUndoChecked] = types[kUndoCheckable] = G_TYPE_BOOLEAN;
  // This reference is the object's own, which the destructor drops; the tree view takes another
  // for itself.
  store_ = gtk_list_store_newv(kUndoColumns, types);
  RemoveColumns(tree);
  gtk_tree_view_set_model(tree, GTK_TREE_MODEL(store_));
  check_box_ = AppendCheckColumn(tree, Translate("Undo"), kUndoChecked,
                                 kUndoCheckable, kUndoIcon, -1);
  GtkTreeViewColumn* const name =
      NewColumn(Translate("Name"), GTK_ORIENTATION_VERTICAL);
  TextCell(name, kUndoName, PANGO_ELLIPSIZE_MIDDLE);
  AppendFixed(tree, name, 120, true);
  AppendNewNameColumn(tree, Translate("Old name"), kUndoStatus, kUndoOldName,
                      -1, -1);
  gtk_tree_view_set_tooltip_column(tree, kUndoTooltip);
}

void UndoRows::Show(std::size_t index, const ReversalProposal& reversal,
                    ReversalProblem problem) {
  // Only the row at index is appended, so new indexes must come in order: with 2 rows, index 2
  // adds the third, but index 3 would leave rows_[2] without a store row. A list store's iterators
  // stay valid as long as their rows, so they can be kept.
  if (index >= rows_.size()) {
    rows_.resize(index + 1);
    gtk_list_store_append(store_, &rows_[index]);
  }
  const bool can = problem == ReversalProblem::kNone;
  // Joined with nothing between them, so folder has to bring its own trailing slash.
  const std::string path =
      std::string(reversal.folder) + std::string(reversal.new_name);
  const std::string status =
      can ? std::string()
          : FillIn(Translate("Can't take back: %s"),
                   {ReversalProblemText(reversal, problem, {})});
  const std::string old_name = Shown(reversal.old_name);
  std::string tip_text = Shown(path) + "\n" + old_name;
  if (!can) tip_text += "\n" + status;
  // The tooltip column is read as markup, where a bare & or < in a file name would be a syntax
  // error.
  gchar* const tip = g_markup_escape_text(tip_text.c_str(), -1);
  // Undo is what was asked: each rename that can be taken back starts
  // checked.
  gtk_list_store_set(store_, &rows_[index], kUndoChecked, can, kUndoCheckable,
                     can, kUndoIcon, can ? "" : "dialog-warning", kUndoName,
                     Shown(reversal.new_name).c_str(), kUndoOldName,
                     old_name.c_str(), kUndoStatus, status.c_str(),
                     kUndoTooltip, tip, -1);
  // The store has made its own copy of the string by now.
  g_free(tip);
  ++(can ? checkable_ : flagged_);
  if (can) ++checked_;
}

bool UndoRows::Toggle(GtkTreePath* path) {
  GtkTreeIter iter;
  GtkTreeModel* const model = GTK_TREE_MODEL(store_);
  // GTK writes a whole gboolean, an int, through these pointers; a C++ bool would be too small.
  gboolean checkable = FALSE;
  gboolean checked = FALSE;
  if (!gtk_tree_model_get_iter(model, &iter, path)) return false;
  gtk_tree_model_get(model, &iter, kUndoCheckable, &checkable, kUndoChecked,
                     &checked, -1);
  if (!checkable) return false;
  gtk_list_store_set(store_, &iter, kUndoChecked, !checked, -1);
  // checked still holds the value from before the flip, so a row that was ticked lowers the count.
  checked ? --checked_ : ++checked_;
  return true;
}

void UndoRows::SelectAll() {
  for (GtkTreeIter& iter : rows_) {
    gboolean checkable = FALSE;
    gboolean checked = FALSE;
    gtk_tree_model_get(GTK_TREE_MODEL(store_), &iter, kUndoCheckable,
                       &checkable, kUndoChecked, &checked, -1);
    // Rows already ticked are passed over to keep the count right: of 3 checkable rows with 1
    // ticked, 2 are added.
    if (checkable && !checked) {
      gtk_list_store_set(store_, &iter, kUndoChecked, TRUE, -1);
      ++checked_;
    }
  }
}

std::vector<std::size_t> UndoRows::Checked() {
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    gboolean checked = FALSE;
    gtk_tree_model_get(GTK_TREE_MODEL(store_), &rows_[i], kUndoChecked,
                       &checked, -1);
    if (checked) chosen.push_back(i);
  }
  return chosen;
}

void UndoRows::ShowOutcome(std::size_t index, const ReversalProposal& reversal,
                           ReversalProblem problem) {
  if (index >= rows_.size()) return;
  std::string text;
  // Here kNone means that the rename was taken back; in Show it means that it can be.
  if (problem == ReversalProblem::kNone) {
    text = Translate("Taken back");
  } else if (problem == ReversalProblem::kFailed) {
    text = FillIn(Translate("Failed: %s"),
                  {Shown(RenameFailureReason(reversal.reason))});
  } else {
    text = FillIn(Translate("Can't take back: %s"),
                  {ReversalProblemText(reversal, problem, {})});
  }
  // No longer checkable, the row is passed over by Toggle and SelectAll; its tick and checked_
  // stay as they were.
  gtk_list_store_set(store_, &rows_[index], kUndoCheckable, FALSE, kUndoIcon,
                     problem == ReversalProblem::kNone ? "" : "dialog-warning",
                     kUndoStatus, text.c_str(), -1);
}

std::string UndoRows::ActionLabel() const {
  // Only exactly 1 has the text without a number; 0 takes the plural.
  return checked_ == 1 ? std::string(Translate("_Undo 1 Rename"))
                       : FillIn(Translate("_Undo %s Renames"),
                                {std::to_string(checked_)});
}

std::string UndoRows::FlaggedLine() const {
  if (flagged_ == 0) return {};
  return FillIn(Translate("Renames that can't be taken back: %s"),
                {std::to_string(flagged_)});
}

}  // namespace kadotag::frontend
