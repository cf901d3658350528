// The program's own icon, built into the program.
#pragma once

namespace kadotag::frontend {

// Makes the icon the default of every window opened after; keeps GTK's
// default when the bytes can't be read.
void UseProgramIcon();

}  // namespace kadotag::frontend
