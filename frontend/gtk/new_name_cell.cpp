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

enum { kPropBase = 1, kPropTag, kPropExtension };

NameCell* Of(gpointer cell) {
  return G_TYPE_CHECK_INSTANCE_CAST(cell, new_name_cell_get_type(), NameCell);
}

gchar** Field(NameCell* cell, guint id) {
  switch (id) {
    case kPropBase:
      return &cell->base;
    case kPropTag:
      return &cell->tag;
    default:
      return &cell->extension;
  }
}

const char* Text(const gchar* text) { return text != nullptr ? text : ""; }

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec*) {
  NameCell* const cell = Of(object);
  gchar** const field = Field(cell, id);
  g_free(*field);
  *field = g_value_dup_string(value);
  const std::string whole =
      std::string(Text(cell->base)) + Text(cell->tag) + Text(cell->extension);
  g_object_set(object, "text", whole.c_str(), nullptr);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec*) {
  g_value_set_string(value, *Field(Of(object), id));
}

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
  GObjectClass* const object = G_OBJECT_CLASS(type);
  object->set_property = SetProperty;
  object->get_property = GetProperty;
  object->finalize = Finalize;
  GtkCellRendererClass* const cell = GTK_CELL_RENDERER_CLASS(type);
  cell->render = Render;
  const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE);
  g_object_class_install_property(
      object, kPropBase,
      g_param_spec_string("base", nullptr, nullptr, nullptr, flags));
  g_object_class_install_property(
      object, kPropTag,
      g_param_spec_string("tag", nullptr, nullptr, nullptr, flags));
  g_object_class_install_property(
      object, kPropExtension,
      g_param_spec_string("extension", nullptr, nullptr, nullptr, flags));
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

}  // namespace kadotag::frontend
