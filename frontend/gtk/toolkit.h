// GTK started on the display, once, by whichever window comes first.
#pragma once

namespace kadotag::frontend {

// false when there is no display to open.
bool StartToolkit();

}  // namespace kadotag::frontend
