// Texts: the user's language, the order and case of names, bytes made
// safe to show.
// Each backend (platform/linux/, platform/win32/) implements it; the build
// picks one. Texts and paths are byte strings in the system's ANSI code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kadotag::platform {

// The user's language version of an English text of the program; the text
// itself where there is none.
const char* Translate(const char* english);

// Order of the work list: below zero, zero (the same path) or above zero.
// Letter case is ignored for the order.
int ComparePaths(std::string_view a, std::string_view b);

// Eight bytes of path from at on (zero past its end) as a number that orders
// paths as ComparePaths does, among paths it finds equal before at; nothing
// where the system's order is no such order of bytes.
std::optional<uint64_t> PathOrderKey(std::string_view path, std::size_t at);

// Lower-cases in place as the system's ANSI lower-casing does (A-Z to a-z at
// least).
void LowerAnsi(std::string& text);

// Bytes from outside (a path, a FourCC, a codec name) made safe to put in a
// message box; identity wherever the box shows every byte harmlessly.
std::string ForDisplay(std::string_view bytes);

}  // namespace kadotag::platform
