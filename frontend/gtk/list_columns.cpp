/*
 * Builds the tree view columns of the list and feeds their cells from the model. A builder packs
 * its cells into a new column and gives most of them a data function that remembers the last row
 * it set, so that drawing row after row touches a cell only where the value differs. That memory
 * belongs to the column and is freed with its data function. Widths are set outright rather than
 * taken from the rows, and grow through a separate measuring step for texts that must not be cut.
 */
#include "frontend/gtk/list_columns.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "frontend/gtk/line_cell.h"
#include "frontend/gtk/new_name_cell.h"

namespace kadotag::frontend {
namespace {

// The FALSEs are expand, align and fixed. With fixed TRUE, as the plain cell layout packing has
// it, a cell would get one size for all rows. The cast needs a column whose area is a box, as
// NewColumn makes it.
void Pack(GtkTreeViewColumn* column, GtkCellRenderer* cell) {
  gtk_cell_area_box_pack_start(
      GTK_CELL_AREA_BOX(gtk_cell_layout_get_area(GTK_CELL_LAYOUT(column))),
      cell, FALSE, FALSE, FALSE);
}

// Pixels a text takes in tree's font, bold or not.
int TextWidth(GtkWidget* tree, const std::string& text, bool bold) {
  PangoLayout* const layout = gtk_widget_create_pango_layout(tree, nullptr);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  if (bold) {
    PangoAttrList* const attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes,
                           pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  int width = 0;
  pango_layout_get_pixel_size(layout, &width, nullptr);
  g_object_unref(layout);
  return width;
}

// Fixed sizes spare the tree view asking these cells, and their style, for
// every row it measures; taken again when the style changes.
void FixCellSize(GtkWidget* tree, GtkCellRenderer* cell) {
  // Cleared first, or the preferred size below would just be the size fixed last time, and a new
  // style would change nothing.
  gtk_cell_renderer_set_fixed_size(cell, -1, -1);
  // An icon's room whether a row shows one or not.
  const bool icon = GTK_IS_CELL_RENDERER_PIXBUF(cell);
  gchar* shown = nullptr;
  if (icon) {
    g_object_get(cell, "icon-name", &shown, nullptr);
    g_object_set(cell, "icon-name", "dialog-warning", nullptr);
  }
  GtkRequisition size;
  gtk_cell_renderer_get_preferred_size(cell, tree, nullptr, &size);
  gtk_cell_renderer_set_fixed_size(cell, size.width, size.height);
  if (icon) {
    // The row's own icon goes back because SetChanged skips a value equal to its last: the warning
    // left here would show on rows that have none.
    g_object_set(cell, "icon-name", shown, nullptr);
    g_free(shown);
  }
}

void FixCellSizes(GtkWidget* tree, gpointer column) {
  GList* const cells =
      gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(GTK_TREE_VIEW_COLUMN(column)));
  for (GList* cell = cells; cell != nullptr; cell = cell->next) {
    FixCellSize(tree, GTK_CELL_RENDERER(cell->data));
  }
  g_list_free(cells);
}

// The two vectors run in parallel: last[i] is the value bindings[i] set most recently.
struct Bound {
  std::vector<Binding> bindings;
  std::vector<GValue> last;  // of the last row set, unset before
};

// Takes booleans and strings only, so bound model columns must hold one or the other. Two null
// strings are the same; null and an empty string are not.
bool Same(const GValue& last, const GValue& value) {
  if (!G_IS_VALUE(&last)) return false;
  if (G_VALUE_HOLDS_BOOLEAN(&value)) {
    return g_value_get_boolean(&last) == g_value_get_boolean(&value);
  }
  return g_strcmp0(g_value_get_string(&last), g_value_get_string(&value)) == 0;
}

void SetChanged(GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel* model,
                GtkTreeIter* iter, gpointer data) {
  Bound& bound = *static_cast<Bound*>(data);
  std::array<const char*, kMostBound> names;
  std::array<GValue, kMostBound> values;
  guint changed = 0;
  for (std::size_t i = 0; i < bound.bindings.size(); ++i) {
    GValue value = G_VALUE_INIT;
    gtk_tree_model_get_value(model, iter, bound.bindings[i].model_column,
                             &value);
    GValue& last = bound.last[i];
    if (Same(last, value)) {
      g_value_unset(&value);
      continue;
    }
    // The struct copy hands the value's contents to last, which frees them on the next change or
    // in FreeBound. The entry in values only borrows them, so it is never unset.
    if (G_IS_VALUE(&last)) g_value_unset(&last);
    last = value;
    names[changed] = bound.bindings[i].property;
    values[changed++] = last;
  }
  // One notification's freeze for all.
  if (changed > 0) {
    // Between two rows that differ only in being checked, changed is 1 and just "active" is set.
    g_object_setv(G_OBJECT(cell), changed, names.data(), values.data());
  }
}

// A text cell's last text: a cell without text is hidden, which spares the
// tree view measuring it; it would take no room anyway.
struct TextBound {
  int model_column;
  bool set = false;
  std::string last;
};

void SetText(GtkTreeViewColumn*, GtkCellRenderer* cell, GtkTreeModel* model,
             GtkTreeIter* iter, gpointer data) {
  TextBound& bound = *static_cast<TextBound*>(data);
  gchar* text = nullptr;
  gtk_tree_model_get(model, iter, bound.model_column, &text, -1);
  const char* const now = text != nullptr ? text : "";
  if (!bound.set || bound.last != now) {
    const bool shown = *now != '\0';
    // Visibility is set only when it flips. From "a" to "b" both sides are false, so the text
    // alone is set; from "a" to "" they differ, and the cell is hidden too. The first row sets
    // both, whatever the cell had before.
    if (bound.set && bound.last.empty() == !shown) {
      g_object_set(cell, "text", now, nullptr);
    } else {
      g_object_set(cell, "text", now, "visible", shown, nullptr);
    }
    // Copied before the free below, since now may point into text.
    bound.last = now;
    bound.set = true;
  }
  g_free(text);
}

void FreeBound(gpointer data) {
  Bound* const bound = static_cast<Bound*>(data);
  for (GValue& last : bound->last) {
    if (G_IS_VALUE(&last)) g_value_unset(&last);
  }
  delete bound;
}

}  // namespace

void BindChanged(GtkTreeViewColumn* column, GtkCellRenderer* cell,
                 std::initializer_list<Binding> bindings) {
  // SetChanged's arrays hold kMostBound entries; a longer list binds nothing at all.
  g_return_if_fail(bindings.size() <= kMostBound);
  auto* const bound = new Bound;
  for (const Binding& binding : bindings) {
    // A property left out keeps the cell's own default: with shown at -1, the check box stays
    // visible on every row.
    if (binding.model_column >= 0) bound->bindings.push_back(binding);
  }
  // Sized after the skipping, to match bindings. The new values are zeroed, which Same reads as
  // unset, so the first row sets every property.
  bound->last.resize(bound->bindings.size());
  gtk_tree_view_column_set_cell_data_func(column, cell, SetChanged, bound,
                                          FreeBound);
}

GtkTreeViewColumn* AppendFixed(GtkTreeView* tree, GtkTreeViewColumn* column,
                               int width, bool expand) {
  gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
  gtk_tree_view_column_set_fixed_width(column, width);
  gtk_tree_view_column_set_resizable(column, TRUE);
  gtk_tree_view_column_set_expand(column, expand);
  gtk_tree_view_append_column(tree, column);
  return column;
}

// Horizontal puts a row's cells side by side, vertical stacks them in the order packed.
GtkTreeViewColumn* NewColumn(const char* title, GtkOrientation orientation) {
  GtkCellArea* const area = gtk_cell_area_box_new();
  gtk_orientable_set_orientation(GTK_ORIENTABLE(area), orientation);
  GtkTreeViewColumn* const column = gtk_tree_view_column_new_with_area(area);
  gtk_tree_view_column_set_title(column, title);
  return column;
}

GtkCellRenderer* TextCell(GtkTreeViewColumn* column, int model_column,
                          PangoEllipsizeMode ellipsize) {
  GtkCellRenderer* const cell = NewLineCell();
  // Level with the check box, at the top of the row.
  g_object_set(cell, "ellipsize", ellipsize, "yalign", 0.0, nullptr);
  Pack(column, cell);
  gtk_tree_view_column_set_cell_data_func(
      column, cell, SetText, new TextBound{model_column, false, {}},
      [](gpointer data) { delete static_cast<TextBound*>(data); });
  return cell;
}

GtkCellRenderer* AppendCheckColumn(GtkTreeView* tree, const char* title,
                                   int checked, int checkable, int icon_name,
                                   int shown) {
  constexpr int kIconSize = 16;
  GtkTreeViewColumn* const column =
      NewColumn(title, GTK_ORIENTATION_HORIZONTAL);
  GtkCellRenderer* const toggle = gtk_cell_renderer_toggle_new();
  g_object_set(toggle, "yalign", 0.0, nullptr);
  Pack(column, toggle);
  BindChanged(column, toggle,
              {{"active", checked},
               {"activatable", checkable},
               {"sensitive", checkable},
               {"visible", shown}});
  GtkCellRenderer* const icon = gtk_cell_renderer_pixbuf_new();
  g_object_set(icon, "yalign", 0.0, nullptr);
  Pack(column, icon);
  BindChanged(column, icon, {{"icon-name", icon_name}});
  // The check box and the icon, or the title where that is wider.
  AppendFixed(
      tree, column,
      std::max(TextWidth(GTK_WIDGET(tree), title, true), 2 * kIconSize + 12) +
          kPadding,
      false);
  // Measured once here, then by the same function on each style change. The handler is tied to
  // column, so it goes when the column does.
  FixCellSizes(GTK_WIDGET(tree), column);
  g_signal_connect_object(tree, "style-updated", G_CALLBACK(FixCellSizes),
                          column, G_CONNECT_AFTER);
  return toggle;
}

GtkTreeViewColumn* AppendNewNameColumn(GtkTreeView* tree, const char* title,
                                       int status, int base, int tag,
                                       int extension) {
  GtkTreeViewColumn* const column = NewColumn(title, GTK_ORIENTATION_VERTICAL);
  GtkCellRenderer* const name = NewNameCell();
  Pack(column, name);
  BindNewName(column, name, base, tag, extension);
  WrapInColumn(TextCell(column, status, PANGO_ELLIPSIZE_NONE), column);
  // Widened as the rows' tags come, and by spare room.
  return AppendFixed(tree, column, 160, true);
}

// Only ever widens: texts needing 90, 80 and 120 pixels leave the column at 90, 90 and 120. As
// width_ starts at 0, the first text measured replaces whatever width the column was made with. A
// text is remembered without bold or beside, so its first call decides.
void FittedColumn::Fit(const std::string& text, bool bold, int beside) {
  // Few texts differ (tags by codec and frame size, reasons by kind),
  // so each is measured once.
  if (text.empty() || !measured_.insert(text).second) return;
  const int needed = TextWidth(tree_, text, bold) + beside + extra_;
  if (needed <= width_) return;
  width_ = needed;
  gtk_tree_view_column_set_fixed_width(column_, needed);
}

void RemoveColumns(GtkTreeView* tree) {
  // The later columns move up after each removal, so the first is taken until there is none.
  while (GtkTreeViewColumn* const column = gtk_tree_view_get_column(tree, 0)) {
    gtk_tree_view_remove_column(tree, column);
  }
}

}  // namespace kadotag::frontend
