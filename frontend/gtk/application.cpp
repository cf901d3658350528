// What GTK must know before it starts; the display itself is opened with the
// first box, so a run that shows none needs no display.
#include <gtk/gtk.h>

#include <cstdlib>

#include "frontend/gtk/gtk_front_end.h"
#include "platform/text.h"

namespace kadotag::frontend {

GtkFrontEnd::GtkFrontEnd(MainLoop& loop) : loop_(loop) {
  // A message box needs no OpenGL; loading the software renderer for nothing
  // doubled start-up time and memory.
  ::setenv("GDK_GL", "disable", 1);
  // The window's instance name matches the launcher, kadotag-gtk.desktop;
  // the class ("Kadotag", set once GTK runs) is what a taskbar shows.
  g_set_prgname("kadotag-gtk");
  g_set_application_name("Kadotag");
  // The locale is set once, with the texts' catalogues, before the batch's
  // thread starts: GTK, started later beside the batch, must leave it be.
  gtk_disable_setlocale();
  static_cast<void>(platform::Translate("Kadotag"));
}

HelpLines GtkFrontEnd::Help() const {
  return {platform::Translate(
              "With no argument, asks for files and folders in a file "
              "chooser\n(with --one-by-one, shows the about box).\n"),
          platform::Translate("  2  usage error, missing or unreadable codec "
                              "table, or no display\n"),
          WayBit(BatchWay::kOneByOne),
          platform::Translate(
              "      --one-by-one  a question box for each file, in place of "
              "the list\n"
              "                 of the whole batch\n")};
}

}  // namespace kadotag::frontend
