#include "app/batch.h"
#include "frontend/windows/windows_front_end.h"

int main() {
  kadotag::frontend::WindowsFrontEnd front_end;
  try {
    return kadotag::RunBatch(front_end);
  } catch (...) {
    // Unwinding has released everything RunBatch held; the system's own
    // handling of an unhandled failure takes it from here.
    throw;
  }
}
