#include "app/batch.h"
#include "frontend/terminal/terminal_front_end.h"
#include "platform/journal_store.h"
#include "platform/process.h"
#include "rename/journal_file.h"

int main(int argc, char** argv) {
  // Before any thread starts: the journal's store takes the signals that
  // end the program, to make what it recorded last.
  kadotag::platform::JournalStore store;
  kadotag::JournalFile journal(store);
  kadotag::frontend::TerminalFrontEnd front_end;
  try {
    return kadotag::RunBatch(front_end, &journal,
                             kadotag::platform::Arguments(argc, argv));
  } catch (...) {
    // Unwinding has released everything RunBatch held; the system's own
    // handling of an unhandled failure takes it from here.
    throw;
  }
}
