#include "frontend/gtk/line_cell.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace kadotag::frontend {

struct WrappedTexts {
  // The text's room in the column as last allocated; 0 before.
  int width = 0;
  // Lines each text seen takes at width.
  std::unordered_map<std::string, int> lines;
};

G_DEFINE_TYPE(LineCell, line_cell, GTK_TYPE_CELL_RENDERER_TEXT)

namespace {

LineCell* Of(GtkCellRenderer* cell) {
  return G_TYPE_CHECK_INSTANCE_CAST(cell, line_cell_get_type(), LineCell);
}

// Measured again only when the fonts change (a theme, the scale).
int LineHeight(GtkCellRenderer* renderer, GtkWidget* widget) {
  LineCell* const cell = Of(renderer);
  const guint serial =
      pango_context_get_serial(gtk_widget_get_pango_context(widget));
  if (cell->line_height < 0 || cell->serial != serial) {
    // A Japanese letter brings in its font's taller line.
    PangoLayout* const layout = gtk_widget_create_pango_layout(widget, "Ag夏");
    int height = 0;
    pango_layout_get_pixel_size(layout, nullptr, &height);
    g_object_unref(layout);
    int ypad = 0;
    gtk_cell_renderer_get_padding(renderer, nullptr, &ypad);
    cell->line_height = height + 2 * ypad;
    cell->serial = serial;
    // Lines measured in the old fonts may break elsewhere now.
    if (cell->wrapped != nullptr) cell->wrapped->lines.clear();
  }
  return cell->line_height;
}

// Lines text takes at width, as the cell draws it.
int CountLines(GtkWidget* widget, const std::string& text, int width) {
  if (width <= 0) return 1;
  PangoLayout* const layout =
      gtk_widget_create_pango_layout(widget, text.c_str());
  pango_layout_set_width(layout, width * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  const int lines = pango_layout_get_line_count(layout);
  g_object_unref(layout);
  return lines;
}

int Lines(WrappedTexts& wrapped, GtkWidget* widget, const char* text) {
  const auto [at, added] = wrapped.lines.try_emplace(text, 1);
  if (added) at->second = CountLines(widget, at->first, wrapped.width);
  return at->second;
}

void PreferredWidth(GtkCellRenderer*, GtkWidget*, int* minimum, int* natural) {
  if (minimum != nullptr) *minimum = 0;
  if (natural != nullptr) *natural = 0;
}

// The tree view asks at its column's least width, not the one it draws at,
// so a wrapping cell goes by the width its column was given.
void PreferredHeight(GtkCellRenderer* renderer, GtkWidget* widget, int* minimum,
                     int* natural) {
  gchar* text = nullptr;
  g_object_get(renderer, "text", &text, nullptr);
  int height = 0;
  if (text != nullptr && *text != '\0') {
    height = LineHeight(renderer, widget);
    if (WrappedTexts* const wrapped = Of(renderer)->wrapped) {
      int ypad = 0;
      gtk_cell_renderer_get_padding(renderer, nullptr, &ypad);
      height = Lines(*wrapped, widget, text) * (height - 2 * ypad) + 2 * ypad;
    }
  }
  g_free(text);
  if (minimum != nullptr) *minimum = height;
  if (natural != nullptr) *natural = height;
}

void HeightForWidth(GtkCellRenderer* renderer, GtkWidget* widget, int,
                    int* minimum, int* natural) {
  PreferredHeight(renderer, widget, minimum, natural);
}

void Finalize(GObject* object) {
  delete Of(GTK_CELL_RENDERER(object))->wrapped;
  G_OBJECT_CLASS(line_cell_parent_class)->finalize(object);
}

// The room a cell's text has in its column: less the tree view's gap
// between columns and the cell's padding.
int TextRoom(GtkTreeViewColumn* column, GtkCellRenderer* cell) {
  GtkWidget* const tree = gtk_tree_view_column_get_tree_view(column);
  int separator = 0;
  gtk_widget_style_get(tree, "horizontal-separator", &separator, nullptr);
  int xpad = 0;
  gtk_cell_renderer_get_padding(cell, &xpad, nullptr);
  return gtk_tree_view_column_get_width(column) - separator - 2 * xpad;
}

void ColumnResized(GtkTreeViewColumn* column, GParamSpec*, gpointer data) {
  GtkCellRenderer* const cell = GTK_CELL_RENDERER(data);
  WrappedTexts& wrapped = *Of(cell)->wrapped;
  const int width = TextRoom(column, cell);
  if (width == wrapped.width) return;
  wrapped.width = width;
  // Any width but -1 has the text drawn wrapped at its cell's width.
  g_object_set(cell, "wrap-width", std::max(width, 1), nullptr);
  // Rows are measured again, all of them, only where a text now breaks
  // into a different number of lines.
  GtkWidget* const tree = gtk_tree_view_column_get_tree_view(column);
  bool changed = false;
  for (auto& [text, lines] : wrapped.lines) {
    const int now = CountLines(tree, text, width);
    changed = changed || now != lines;
    lines = now;
  }
  if (changed) gtk_tree_view_column_queue_resize(column);
}

}  // namespace

void line_cell_class_init(LineCellClass* type) {
  G_OBJECT_CLASS(type)->finalize = Finalize;
  GtkCellRendererClass* const cell = GTK_CELL_RENDERER_CLASS(type);
  cell->get_preferred_width = PreferredWidth;
  cell->get_preferred_height = PreferredHeight;
  cell->get_preferred_height_for_width = HeightForWidth;
}

void line_cell_init(LineCell* cell) {
  cell->line_height = -1;
  cell->serial = 0;
  cell->wrapped = nullptr;
}

GtkCellRenderer* NewLineCell() {
  return GTK_CELL_RENDERER(g_object_new(line_cell_get_type(), nullptr));
}

void WrapInColumn(GtkCellRenderer* cell, GtkTreeViewColumn* column) {
  LineCell* const line = Of(cell);
  if (line->wrapped != nullptr) return;
  line->wrapped = new WrappedTexts;
  g_object_set(cell, "wrap-mode", PANGO_WRAP_WORD_CHAR, "wrap-width", 1,
               nullptr);
  g_signal_connect_object(column, "notify::width", G_CALLBACK(ColumnResized),
                          cell, GConnectFlags{});
}

}  // namespace kadotag::frontend
