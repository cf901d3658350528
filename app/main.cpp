#include "app/batch.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  const kadotag::platform::Application application;
  try {
    return kadotag::RunBatch(kadotag::platform::Arguments(argc, argv));
  } catch (...) {
    // Unwinding has released everything RunBatch held; the system's own
    // handling of an unhandled failure takes it from here.
    throw;
  }
}
