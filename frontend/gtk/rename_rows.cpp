#include "frontend/gtk/rename_rows.h"

#include "base/fill_in.h"
#include "frontend/gtk/row_model.h"
#include "platform/process.h"
#include "platform/text.h"

namespace kadotag::frontend {
namespace {

using platform::Translate;

// Beside a tag: the arrow and a few letters of the base name.
constexpr int kBeside = 80;

}  // namespace

RenameRows::RenameRows(GtkTreeView* tree)
    : tree_(tree),
      rows_(platform::SystemPathSyntax()),
      model_(NewRowModel(rows_)) {
  RemoveColumns(tree);
  gtk_tree_view_set_model(tree, model_);
  // Neither a check box nor an icon on a folder's head.
  check_box_ = AppendCheckColumn(tree, Translate("Rename"), kChecked,
                                 kCheckable, kIcon, kFile);

  GtkTreeViewColumn* const name =
      NewColumn(Translate("Name"), GTK_ORIENTATION_VERTICAL);
  // A folder's head has only its head's text, a file's row all but that.
  // The end of a folder's path tells it from its neighbours.
  GtkCellRenderer* const head = TextCell(name, kHead, PANGO_ELLIPSIZE_START);
  g_object_set(head, "weight", PANGO_WEIGHT_BOLD, nullptr);
  TextCell(name, kName, PANGO_ELLIPSIZE_MIDDLE);
  TextCell(name, kFacts, PANGO_ELLIPSIZE_NONE);
  // Widened as the rows' facts come, and by the window's spare room.
  AppendFixed(tree, name, 120, true);
  gtk_tree_view_set_expander_column(tree, name);
  int expander = 0;
  gtk_widget_style_get(GTK_WIDGET(tree), "expander-size", &expander, nullptr);
  // A file's row sits under its folder's head.
  name_.emplace(tree, name, kPadding + 2 * expander);

  GtkTreeViewColumn* const new_name = AppendNewNameColumn(
      tree, Translate("New name"), kStatus, kNewBase, kNewTag, kNewExtension);
  new_name_.emplace(tree, new_name, 0);
  gtk_tree_view_set_tooltip_column(tree, kTooltip);
}

void RenameRows::Store(std::size_t index, const ListedFile& file) {
  const bool checkable = file.problem == RowProblem::kNone;
  // A row shown again has been barred by a later one: its counts go.
  if (index < rows_.size()) {
    if (rows_.checked(index)) --checked_;
    --(rows_.checkable(index) ? checkable_ : flagged_);
  }
  // Rows come in order; any skipped stays blank and flagged.
  while (rows_.size() < index) {
    rows_.Set(rows_.size(), ListedFile{{}, RowProblem::kCannotOpen, {}});
    AddRow(rows_.size() - 1);
    ++flagged_;
  }
  const bool added = index == rows_.size();
  rows_.Set(index, file);
  FitRow(index);
  added ? AddRow(index) : RowChanged(model_, index);
  ++(checkable ? checkable_ : flagged_);
}

void RenameRows::StoreOutcome(std::size_t index, const RenameOutcome& outcome) {
  if (index >= rows_.size()) return;
  rows_.SetOutcome(index, outcome);
  FitRow(index);
  RowChanged(model_, index);
}

void RenameRows::AddRow(std::size_t index) {
  // A batch of one folder needs no heads; the second folder brings them.
  if (rows_.folder(index) > 0 && !Grouped(model_)) {
    gtk_tree_view_set_model(tree_, nullptr);
    GroupByFolder(model_);
    gtk_tree_view_set_model(tree_, model_);
    gtk_tree_view_expand_all(tree_);
  }
  if (const auto head = RowAdded(model_, index)) {
    GtkTreePath* const path =
        gtk_tree_path_new_from_indices(static_cast<gint>(*head), -1);
    gtk_tree_view_expand_row(tree_, path, FALSE);
    gtk_tree_path_free(path);
  }
}

void RenameRows::FitRow(std::size_t index) {
  new_name_->Fit(rows_.Text(index, kNewTag) + rows_.Text(index, kNewExtension),
                 true, kBeside);
  name_->Fit(rows_.Text(index, kFacts), false, 0);
}

bool RenameRows::Toggle(GtkTreePath* path) {
  std::size_t index = 0;
  if (!RowOfPath(model_, path, &index) || !rows_.checkable(index)) {
    return false;
  }
  const bool checked = rows_.checked(index);
  rows_.SetChecked(index, !checked);
  RowChanged(model_, index);
  checked ? --checked_ : ++checked_;
  return true;
}

void RenameRows::SelectAll() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_.checkable(i) && !rows_.checked(i)) {
      rows_.SetChecked(i, true);
      RowChanged(model_, i);
      ++checked_;
    }
  }
}

std::vector<std::size_t> RenameRows::Checked() {
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_.checked(i)) chosen.push_back(i);
  }
  return chosen;
}

std::string RenameRows::ActionLabel() const {
  return checked_ == 1 ? std::string(Translate("_Rename 1 File"))
                       : FillIn(Translate("_Rename %s Files"),
                                {std::to_string(checked_)});
}

std::string RenameRows::FlaggedLine() const {
  if (flagged_ == 0) return {};
  return FillIn(Translate("Files that can't be renamed: %s"),
                {std::to_string(flagged_)});
}

}  // namespace kadotag::frontend
