// The rows a list window lets the user check, with their own model,
// columns and texts: the batch's files, or the renames of an undo.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kadotag::frontend {

class CheckedRows {
 public:
  virtual ~CheckedRows() = default;
  CheckedRows() = default;
  CheckedRows(const CheckedRows&) = delete;
  CheckedRows& operator=(const CheckedRows&) = delete;

  // Whether the row at path could be checked or unchecked, and was.
  virtual bool Toggle(GtkTreePath* path) = 0;
  virtual void SelectAll() = 0;
  virtual std::vector<std::size_t> Checked() = 0;
  // The primary button, for the rows checked; the line above the list, for
  // those that can't be.
  virtual std::string ActionLabel() const = 0;
  virtual std::string FlaggedLine() const = 0;

  std::size_t checked() const { return checked_; }
  std::size_t checkable() const { return checkable_; }
  GtkCellRenderer* check_box() const { return check_box_; }

 protected:
  std::size_t checked_ = 0;
  std::size_t flagged_ = 0;
  std::size_t checkable_ = 0;
  GtkCellRenderer* check_box_ = nullptr;
};

}  // namespace kadotag::frontend
