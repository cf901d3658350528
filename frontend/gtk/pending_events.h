// The batch runs on the toolkit's thread, so its windows are served only
// when it lets them: between files, and when a window goes, so that it is
// off the screen before the batch goes on.
#pragma once

namespace kadotag::frontend {

// Handles the events waiting now, without waiting for more.
void HandlePendingEvents();

}  // namespace kadotag::frontend
