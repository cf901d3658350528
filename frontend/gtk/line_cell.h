// A tree view cell of one line of text, as tall as any line of the list
// (Latin or Japanese alike, so lines meet across columns), and of no
// height where it has no text: a row takes the lines it has. It asks for no
// width: its column's width is set from the texts that must show whole, so
// a row is measured without laying out its text.
#pragma once

#include <gtk/gtk.h>

namespace kadotag::frontend {

struct LineCell {
  GtkCellRendererText parent;
  int line_height;  // with padding; of the widget's fonts at serial
  guint serial;
};

struct LineCellClass {
  GtkCellRendererTextClass parent_class;
};

GType line_cell_get_type();

GtkCellRenderer* NewLineCell();

}  // namespace kadotag::frontend
