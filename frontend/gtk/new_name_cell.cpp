#include "frontend/gtk/new_name_cell.h"

#include <algorithm>
#include <string>

#include "frontend/gtk/line_cell.h"

namespace kadotag::frontend {
namespace {

// A line cell underneath, whose text (the whole new name) is what the
// accessibility tree reads and what gives it its height.
struct NameCell {
  LineCell parent;
  gchar* base;
  gchar* tag;
  gchar* extension;
};

struct NameCellClass {
  LineCellClass parent_class;
};

G_DEFINE_TYPE(NameCell, new_name_cell, line_cell_get_type())

NameCell* Of(gpointer cell) {
  return G_TYPE_CHECK_INSTANCE_CAST(cell, new_name_cell_get_type(), NameCell);
}

const char* Text(const gchar* text) { return text != nullptr ? text : ""; }

// The model columns of a new name's parts.
struct Parts {
  int base;
  int tag;
  int extension;
};

void TakePart(GtkTreeModel* model, GtkTreeIter* iter, int column,
              gchar** part) {
  g_free(*part);
  *part = nullptr;
  if (column >= 0) gtk_tree_model_get(model, iter, column, part, -1);
}

// The parts kept apart, for drawing, and the whole name set once, as the
// text: one notification a row, not one a part.
void SetParts(GtkTreeViewColumn*, GtkCellRenderer* renderer,
              GtkTreeModel* model, GtkTreeIter* iter, gpointer data) {
  const Parts& parts = *static_cast<const Parts*>(data);
  NameCell* const cell = Of(renderer);
  TakePart(model, iter, parts.base, &cell->base);
  TakePart(model, iter, parts.tag, &cell->tag);
  TakePart(model, iter, parts.extension, &cell->extension);
  const std::string whole =
      std::string(Text(cell->base)) + Text(cell->tag) + Text(cell->extension);
  g_object_set(renderer, "text", whole.c_str(), nullptr);
}

void FreeParts(gpointer data) { delete static_cast<Parts*>(data); }

void Finalize(GObject* object) {
  NameCell* const cell = Of(object);
  g_free(cell->base);
  g_free(cell->tag);
  g_free(cell->extension);
  G_OBJECT_CLASS(new_name_cell_parent_class)->finalize(object);
}

// The arrow apart from the base, in a Latin font: within the base, or in
// a Japanese font, it would be a wide letter with a wide gap after it.
PangoLayout* ArrowLayout(GtkWidget* widget, NameCell* cell) {
  // No arrow where there is no new name.
  const bool named = cell->base != nullptr && *cell->base != '\0';
  PangoLayout* const layout =
      gtk_widget_create_pango_layout(widget, named ? "→ " : "");
  PangoAttrList* const attributes = pango_attr_list_new();
  pango_attr_list_insert(
      attributes, pango_attr_language_new(pango_language_from_string("en")));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  return layout;
}

// The base in the widget's font, ellipsized at its end to width.
PangoLayout* BaseLayout(GtkWidget* widget, NameCell* cell, int width) {
  PangoLayout* const layout =
      gtk_widget_create_pango_layout(widget, Text(cell->base));
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_width(layout, width * PANGO_SCALE);
  return layout;
}

// "(tag).ext", the tag bold.
PangoLayout* TagLayout(GtkWidget* widget, NameCell* cell) {
  const std::string tag = Text(cell->tag);
  const std::string text = tag + Text(cell->extension);
  PangoLayout* const layout =
      gtk_widget_create_pango_layout(widget, text.c_str());
  PangoAttrList* const attributes = pango_attr_list_new();
  PangoAttribute* const bold = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
  bold->start_index = 0;
  bold->end_index = static_cast<guint>(tag.size());
  pango_attr_list_insert(attributes, bold);
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  return layout;
}

void Render(GtkCellRenderer* renderer, cairo_t* cr, GtkWidget* widget,
            const GdkRectangle*, const GdkRectangle* area,
            GtkCellRendererState) {
  NameCell* const cell = Of(renderer);
  int xpad = 0;
  int ypad = 0;
  gtk_cell_renderer_get_padding(renderer, &xpad, &ypad);
  PangoLayout* const arrow = ArrowLayout(widget, cell);
  PangoLayout* const tag = TagLayout(widget, cell);
  int arrow_width = 0;
  int tag_width = 0;
  pango_layout_get_pixel_size(arrow, &arrow_width, nullptr);
  pango_layout_get_pixel_size(tag, &tag_width, nullptr);
  PangoLayout* const base =
      BaseLayout(widget, cell,
                 std::max(area->width - 2 * xpad - arrow_width - tag_width, 0));
  int base_width = 0;
  pango_layout_get_pixel_size(base, &base_width, nullptr);
  GtkStyleContext* const style = gtk_widget_get_style_context(widget);
  cairo_save(cr);
  gdk_cairo_rectangle(cr, area);
  cairo_clip(cr);
  // On one baseline, though a Japanese base's font sits lower.
  const auto baseline = [](PangoLayout* layout) {
    return PANGO_PIXELS(pango_layout_get_baseline(layout));
  };
  const int line = std::max({baseline(arrow), baseline(base), baseline(tag)});
  const int x = area->x + xpad;
  const int y = area->y + ypad + line;
  gtk_render_layout(style, cr, x, y - baseline(arrow), arrow);
  gtk_render_layout(style, cr, x + arrow_width, y - baseline(base), base);
  gtk_render_layout(style, cr, x + arrow_width + base_width, y - baseline(tag),
                    tag);
  cairo_restore(cr);
  g_object_unref(arrow);
  g_object_unref(base);
  g_object_unref(tag);
}

void new_name_cell_class_init(NameCellClass* type) {
  G_OBJECT_CLASS(type)->finalize = Finalize;
  GTK_CELL_RENDERER_CLASS(type)->render = Render;
}

void new_name_cell_init(NameCell* cell) {
  cell->base = nullptr;
  cell->tag = nullptr;
  cell->extension = nullptr;
  gtk_cell_renderer_set_padding(GTK_CELL_RENDERER(cell), 2, 2);
  g_object_set(cell, "yalign", 0.0, nullptr);
}

}  // namespace

GtkCellRenderer* NewNameCell() {
  return GTK_CELL_RENDERER(g_object_new(new_name_cell_get_type(), nullptr));
}

void BindNewName(GtkTreeViewColumn* column, GtkCellRenderer* cell, int base,
                 int tag, int extension) {
  gtk_tree_view_column_set_cell_data_func(
      column, cell, SetParts, new Parts{base, tag, extension}, FreeParts);
}

}  // namespace kadotag::frontend
