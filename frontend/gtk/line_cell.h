// A tree view cell of one line of text, as tall as any line of the list
// (Latin or Japanese alike, so lines meet across columns), and of no
// height where it has no text: a row takes the lines it has. It asks for no
// width: its column's width is set from the texts that must show whole, so
// a row is measured without laying out its text.
//
// A wrapping cell takes as many lines as its text needs at its column's
// width instead; only its own few distinct texts are laid out, each once a
// width.
#pragma once

#include <gtk/gtk.h>

namespace kadotag::frontend {

struct WrappedTexts;

struct LineCell {
  GtkCellRendererText parent;
  int line_height;  // with padding; of the widget's fonts at serial
  guint serial;
  WrappedTexts* wrapped;  // null in a cell of one line
};

struct LineCellClass {
  GtkCellRendererTextClass parent_class;
};

GType line_cell_get_type();

GtkCellRenderer* NewLineCell();

// Makes cell, packed in column, wrap at the column's width, following it as
// the column is resized.
void WrapInColumn(GtkCellRenderer* cell, GtkTreeViewColumn* column);

}  // namespace kadotag::frontend
