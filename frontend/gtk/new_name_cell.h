// A tree view cell for a new name: "→ base(tag).ext", where only the base
// gives way to a narrow column and the tag, the one thing to check, stays
// whole and bold; one line high, as a line cell.
#pragma once

#include <gtk/gtk.h>

namespace kadotag::frontend {

GtkCellRenderer* NewNameCell();

// Has cell, packed in column, show each row's parts from these string model
// columns; tag and extension may be -1, for none.
void BindNewName(GtkTreeViewColumn* column, GtkCellRenderer* cell, int base,
                 int tag, int extension);

}  // namespace kadotag::frontend
