/*
 * Runs GTK's main loop one turn at a time, never blocking, until no event is left.
 */
#include "frontend/gtk/pending_events.h"

#include <gtk/gtk.h>

namespace kadotag::frontend {

void HandlePendingEvents() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace kadotag::frontend
