#include "frontend/gtk/window_manners.h"

#include <algorithm>

namespace kadotag::frontend {
namespace {

// Long enough to stop a typist, short enough not to be noticed.
constexpr gint64 kQuietMicroseconds = 500 * 1000;
constexpr guint32 kQuietMilliseconds = 500;

struct EarlyKeys {
  gint64 shown_at = G_MAXINT64;  // monotonic; not before the window is shown
  bool typing = false;           // a key came in the quiet time
  guint32 last_key = 0;          // the X server's time of that key
};

gboolean Shown(GtkWidget*, GdkEvent*, EarlyKeys* keys) {
  keys->shown_at = g_get_monotonic_time();
  return FALSE;
}

// A key in the quiet time after the window came up is swallowed, and so is
// every key after it until the keys pause: a user still typing into the
// window they were in answers nothing here. The pause is timed by the keys'
// own times, so a program slow to read its events doesn't count it short.
gboolean KeyPressed(GtkWidget*, GdkEventKey* event, EarlyKeys* keys) {
  const gint64 now = g_get_monotonic_time();
  const bool early =
      keys->shown_at == G_MAXINT64 || now - keys->shown_at < kQuietMicroseconds;
  if (!early &&
      (!keys->typing || event->time - keys->last_key >= kQuietMilliseconds)) {
    keys->typing = false;
    return FALSE;
  }
  keys->typing = true;
  keys->last_key = event->time;
  return TRUE;
}

GdkMonitor* MonitorOfPointer(GdkDisplay* display) {
  GdkDevice* const pointer =
      gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (pointer != nullptr) {
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y)) {
      return monitor;
    }
  }
  GdkMonitor* const primary = gdk_display_get_primary_monitor(display);
  return primary != nullptr ? primary : gdk_display_get_monitor(display, 0);
}

}  // namespace

void IgnoreEarlyKeys(GtkWidget* window) {
  auto* const keys = new EarlyKeys;
  g_object_set_data_full(
      G_OBJECT(window), "kadotag-early-keys", keys,
      [](gpointer data) { delete static_cast<EarlyKeys*>(data); });
  g_signal_connect(window, "map-event", G_CALLBACK(Shown), keys);
  g_signal_connect(window, "key-press-event", G_CALLBACK(KeyPressed), keys);
}

void ShowTextAsIs(GtkLabel* label) {
  PangoAttrList* const given = gtk_label_get_attributes(label);
  PangoAttrList* const attributes =
      given != nullptr ? pango_attr_list_copy(given) : pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
  gtk_label_set_attributes(label, attributes);
  pango_attr_list_unref(attributes);
}

int HeightLeftOnScreen(int chrome) {
  // The window manager's title bar and frame, which the window can't
  // measure before it is shown.
  constexpr int kFrame = 64;
  GdkDisplay* const display = gdk_display_get_default();
  GdkMonitor* const monitor =
      display != nullptr ? MonitorOfPointer(display) : nullptr;
  if (monitor == nullptr) return G_MAXINT;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return std::max(area.height - kFrame - chrome, 100);
}

}  // namespace kadotag::frontend
