#include "frontend/gtk/program_icon.h"

#include <gtk/gtk.h>

#include <cstddef>

#include "frontend/gtk/gobject_ptr.h"

namespace kadotag::frontend {

// resources/kadotag.ico, the icon of the Windows program.
extern const unsigned char kProgramIconBytes[];
extern const std::size_t kProgramIconSize;

void UseProgramIcon() {
  GObjectPtr<GdkPixbufLoader> loader(
      gdk_pixbuf_loader_new_with_type("ico", nullptr));
  if (!loader) return;
  const bool read = gdk_pixbuf_loader_write(loader.get(), kProgramIconBytes,
                                            kProgramIconSize, nullptr);
  if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !read) return;
  GdkPixbuf* const icon = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (icon == nullptr) return;
  // A 32 px picture of 16 colours: doubled by whole pixels it stays sharp
  // where the desktop wants a bigger one.
  GObjectPtr<GdkPixbuf> doubled(gdk_pixbuf_scale_simple(
      icon, 2 * gdk_pixbuf_get_width(icon), 2 * gdk_pixbuf_get_height(icon),
      GDK_INTERP_NEAREST));
  GList* icons = g_list_append(nullptr, icon);
  if (doubled) icons = g_list_append(icons, doubled.get());
  gtk_window_set_default_icon_list(icons);
  g_list_free(icons);
}

}  // namespace kadotag::frontend
