// The batch's files in the list window: each file's name above its facts,
// grouped under its folder's head, and its new name above why it can't be,
// or its outcome.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "frontend/gtk/checked_rows.h"
#include "frontend/gtk/list_columns.h"
#include "frontend/gtk/list_rows.h"
#include "rename/listed_file.h"

namespace kadotag::frontend {

class RenameRows : public CheckedRows {
 public:
  explicit RenameRows(GtkTreeView* tree);
  ~RenameRows() override { g_object_unref(model_); }

  void Store(std::size_t index, const ListedFile& file);
  void StoreOutcome(std::size_t index, const RenameOutcome& outcome);
  bool Toggle(GtkTreePath* path) override;
  void SelectAll() override;
  std::vector<std::size_t> Checked() override;
  std::string ActionLabel() const override;
  std::string FlaggedLine() const override;

 private:
  void FitRow(std::size_t index);
  void AddRow(std::size_t index);

  GtkTreeView* tree_;
  ListRows rows_;
  GtkTreeModel* model_;
  std::optional<FittedColumn> name_;
  std::optional<FittedColumn> new_name_;
};

}  // namespace kadotag::frontend
