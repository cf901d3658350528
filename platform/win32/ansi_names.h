// Names between the system's Unicode form and the program's ANSI bytes,
// converted exactly or not at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kadotag::platform {

// Stands where a character of a name was that the ANSI code page can't
// hold. It is no wildcard and no file name can hold it, so a path with it
// names nothing on disk; boxes show it as "?".
inline constexpr char kStandIn = '|';

// The ANSI bytes of a Unicode text: each character the code page can't hold
// exactly (it would have come back as a look-alike or the default
// character) becomes kStandIn.
std::string StrictAnsi(std::wstring_view text);

// The Unicode form of ANSI bytes, or nothing when they don't convert.
std::optional<std::wstring> Wide(std::string_view ansi);

// Whether a path holds kStandIn as a character of its own, not as a
// second byte.
bool HoldsStandIn(std::string_view path);

}  // namespace kadotag::platform
