#include "platform/linux/sync_on_signal.h"

#include <gtest/gtest.h>

#include "tests/support/linux/process_limit.h"

namespace kadotag::platform {
namespace {

// A user at their limit of processes may still run the program: the sync
// does without its thread.
TEST(SyncOnSignal, DoesWithoutItsThreadWhereNoneCanBeHad) {
  ExpectAtProcessLimit([] {
    SyncOnSignal sync;
    sync.Watch(-1);
    return 0;
  });
}

}  // namespace
}  // namespace kadotag::platform
