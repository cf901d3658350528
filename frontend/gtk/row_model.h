// A GtkTreeModel over the list window's rows: the tree view asks for a
// row's texts as it draws it, and nothing is stored twice.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>

#include "frontend/gtk/list_rows.h"

namespace kadotag::frontend {

// rows must outlive the model; the caller owns the returned reference.
GtkTreeModel* NewRowModel(const ListRows& rows);

// Tell the views of rows added to or changed in rows since.
void RowAdded(GtkTreeModel* model, std::size_t index);
void RowChanged(GtkTreeModel* model, std::size_t index);

// The row a path or an iterator of the model stands for.
bool RowOfPath(GtkTreeModel* model, GtkTreePath* path, std::size_t* index);

}  // namespace kadotag::frontend
