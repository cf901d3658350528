// A GtkTreeModel over the list window's rows: the tree view asks for a
// row's texts as it draws it, and nothing is stored twice. Grouped, each
// folder is a head row with its files below it, as file managers group by
// location.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "frontend/gtk/list_rows.h"

namespace kadotag::frontend {

// rows must outlive the model; the caller owns the returned reference.
// The model starts flat, without heads.
GtkTreeModel* NewRowModel(const ListRows& rows);

// Turns the rows told of so far into groups under their folders' heads.
// Tell the views to read the model anew: set it on them again.
void GroupByFolder(GtkTreeModel* model);
bool Grouped(GtkTreeModel* model);

// Tell the views of rows added to or changed in rows since. Where the row
// is the first of its folder's head, the path of that head, for the views
// to open.
std::optional<std::uint32_t> RowAdded(GtkTreeModel* model, std::size_t index);
void RowChanged(GtkTreeModel* model, std::size_t index);

// The file's row a path of the model stands for; false for a head.
bool RowOfPath(GtkTreeModel* model, GtkTreePath* path, std::size_t* index);

}  // namespace kadotag::frontend
