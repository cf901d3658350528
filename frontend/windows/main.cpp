#include "app/batch.h"
#include "frontend/windows/windows_front_end.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  kadotag::frontend::WindowsFrontEnd front_end;
  try {
    // No record of renames is kept here, so none can be taken back.
    return kadotag::RunBatch(front_end, kadotag::kNoJournal,
                             kadotag::platform::Arguments(argc, argv));
  } catch (...) {
    // Unwinding has released everything RunBatch held; the system's own
    // handling of an unhandled failure takes it from here.
    throw;
  }
}
