#include "app/batch.h"
#include "frontend/gtk/gtk_front_end.h"
#include "frontend/gtk/main_loop.h"
#include "platform/journal_store.h"
#include "platform/process.h"
#include "rename/journal_file.h"

int main(int argc, char** argv) {
  // Before any thread starts: the journal's store takes the signals that
  // end the program, to make what it recorded last.
  kadotag::platform::JournalStore store;
  kadotag::JournalFile journal(store);
  kadotag::frontend::MainLoop loop;
  kadotag::frontend::GtkFrontEnd front_end(loop);
  try {
    // The windows on this thread, the batch on its own.
    return loop.Run([&] {
      return kadotag::RunBatch(front_end, &journal,
                               kadotag::platform::Arguments(argc, argv));
    });
  } catch (...) {
    // Unwinding has released everything RunBatch held; the system's own
    // handling of an unhandled failure takes it from here.
    throw;
  }
}
