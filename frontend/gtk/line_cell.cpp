#include "frontend/gtk/line_cell.h"

namespace kadotag::frontend {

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
  }
  return cell->line_height;
}

void PreferredWidth(GtkCellRenderer*, GtkWidget*, int* minimum, int* natural) {
  if (minimum != nullptr) *minimum = 0;
  if (natural != nullptr) *natural = 0;
}

void PreferredHeight(GtkCellRenderer* renderer, GtkWidget* widget, int* minimum,
                     int* natural) {
  gchar* text = nullptr;
  g_object_get(renderer, "text", &text, nullptr);
  const int height =
      text != nullptr && *text != '\0' ? LineHeight(renderer, widget) : 0;
  g_free(text);
  if (minimum != nullptr) *minimum = height;
  if (natural != nullptr) *natural = height;
}

void HeightForWidth(GtkCellRenderer* renderer, GtkWidget* widget, int,
                    int* minimum, int* natural) {
  PreferredHeight(renderer, widget, minimum, natural);
}

}  // namespace

void line_cell_class_init(LineCellClass* type) {
  GtkCellRendererClass* const cell = GTK_CELL_RENDERER_CLASS(type);
  cell->get_preferred_width = PreferredWidth;
  cell->get_preferred_height = PreferredHeight;
  cell->get_preferred_height_for_width = HeightForWidth;
}

void line_cell_init(LineCell* cell) {
  cell->line_height = -1;
  cell->serial = 0;
}

GtkCellRenderer* NewLineCell() {
  return GTK_CELL_RENDERER(g_object_new(line_cell_get_type(), nullptr));
}

}  // namespace kadotag::frontend
