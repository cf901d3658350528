#include "app/batch.h"
#include "frontend/gtk/gtk_front_end.h"

int main() {
  kadotag::frontend::GtkFrontEnd front_end;
  try {
    return kadotag::RunBatch(front_end);
  } catch (...) {
    // Unwinding has released everything RunBatch held; the system's own
    // handling of an unhandled failure takes it from here.
    throw;
  }
}
