// The renames of an undo in the list window: each file by its name now,
// and the name it goes back to above why it can't, or what became of it.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <string>
#include <vector>

#include "frontend/gtk/checked_rows.h"
#include "rename/reversal_questions.h"

namespace kadotag::frontend {

class UndoRows : public CheckedRows {
 public:
  explicit UndoRows(GtkTreeView* tree);
  ~UndoRows() override { g_object_unref(store_); }

  void Show(std::size_t index, const ReversalProposal& reversal,
            ReversalProblem problem);
  void ShowOutcome(std::size_t index, const ReversalProposal& reversal,
                   ReversalProblem problem);
  bool Toggle(GtkTreePath* path) override;
  void SelectAll() override;
  std::vector<std::size_t> Checked() override;
  std::string ActionLabel() const override;
  std::string FlaggedLine() const override;

 private:
  GtkListStore* store_;
  std::vector<GtkTreeIter> rows_;
};

}  // namespace kadotag::frontend
