// The text of the live search count, shared by the terminal and the desktop
// front ends.
#pragma once

#include <cstddef>
#include <string>

namespace kadotag::frontend {

// "Searching... 12,345 folders, 2,048 AVI files" in the user's language
std::string SearchCountText(std::size_t folders, std::size_t video_files);

}  // namespace kadotag::frontend
