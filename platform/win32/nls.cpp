// Path order and lower-casing by the user's locale.
#include <algorithm>
#include <climits>

#include "platform/process.h"
#include "platform/text.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {
namespace {

int Length(std::string_view text) {
  return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
}

}  // namespace

int ComparePaths(std::string_view a, std::string_view b) {
  switch (::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(),
                           Length(a), b.data(), Length(b))) {
    case CSTR_LESS_THAN:
      return -1;
    case CSTR_EQUAL:
      return 0;
    case CSTR_GREATER_THAN:
      return 1;
    default:
      // The comparison failed: bytes still give the list an order.
      return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  }
}

std::optional<uint64_t> PathOrderKey(std::string_view, std::size_t) {
  // The locale's order weighs characters, not bytes.
  return std::nullopt;
}

void LowerAnsi(std::string& text) {
  if (text.empty()) return;
  ::CharLowerBuffA(text.data(), static_cast<DWORD>(Length(text)));
}

std::string ForDisplay(std::string_view bytes) {
  // MessageBoxA shows any byte harmlessly, and names hold no control bytes;
  // where a name's character could not be spelled, it shows "?".
  std::string shown(bytes);
  const PathSyntax syntax = SystemPathSyntax();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == kStandIn) shown[i] = '?';
    if (syntax.IsLead(shown[i])) ++i;
  }
  return shown;
}

}  // namespace kadotag::platform
