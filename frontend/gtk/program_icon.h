// The program's own icon, built into the program.
#pragma once

namespace kadotag::platform {

// Makes the icon the default of every window opened after; keeps GTK's
// default when the bytes can't be read.
void UseProgramIcon();

}  // namespace kadotag::platform
