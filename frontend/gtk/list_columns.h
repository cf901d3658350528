// The columns of the list window's views. Each has a fixed width (the user
// may drag it): the list then measures no row's text, which keeps a batch
// of many thousand rows quick to fill. Their widths are kept wide enough
// for the texts that must show whole.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_set>

namespace kadotag::frontend {

// A cell's padding and its column's spacing.
inline constexpr int kPadding = 16;

// A cell property taken from a model column.
struct Binding {
  const char* property;
  int model_column;
};
inline constexpr std::size_t kMostBound = 4;

// Sets cell's properties from each row as attributes would, but only those
// that differ from the last row's: a cell keeps its properties between
// rows, most rows share most of them, and each set costs a notification.
// At most kMostBound bindings; one of model column -1 is none.
void BindChanged(GtkTreeViewColumn* column, GtkCellRenderer* cell,
                 std::initializer_list<Binding> bindings);

GtkTreeViewColumn* AppendFixed(GtkTreeView* tree, GtkTreeViewColumn* column,
                               int width, bool expand);

// A column whose cells each take the width their own row needs, not the
// widest of all rows: a tag follows its base name directly.
GtkTreeViewColumn* NewColumn(const char* title, GtkOrientation orientation);

// Shown on the rows that have its text.
GtkCellRenderer* TextCell(GtkTreeViewColumn* column, int model_column,
                          PangoEllipsizeMode ellipsize);

// The check box, dimmed where the row can't be renamed, and a warning's
// icon beside it there; the check box only where the boolean model column
// shown is true, or on every row with -1.
GtkCellRenderer* AppendCheckColumn(GtkTreeView* tree, const char* title,
                                   int checked, int checkable, int icon_name,
                                   int shown);

// "→ name" above the reason it can't be, or what became of it, in full on
// as many lines as it needs; the name in parts from these model columns,
// tag and extension -1 where there are none.
GtkTreeViewColumn* AppendNewNameColumn(GtkTreeView* tree, const char* title,
                                       int status, int base, int tag,
                                       int extension);

// A column of a fixed width, widened to the texts it must show whole.
class FittedColumn {
 public:
  FittedColumn(GtkTreeView* tree, GtkTreeViewColumn* column, int extra)
      : tree_(GTK_WIDGET(tree)), column_(column), extra_(extra) {}

  // Widens the column, where text needs it, to take text whole past
  // beside and the column's own room.
  void Fit(const std::string& text, bool bold, int beside);

 private:
  GtkWidget* tree_;
  GtkTreeViewColumn* column_;
  int extra_;
  int width_ = 0;
  std::unordered_set<std::string> measured_;
};

void RemoveColumns(GtkTreeView* tree);

}  // namespace kadotag::frontend
