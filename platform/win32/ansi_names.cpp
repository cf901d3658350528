#include "platform/win32/ansi_names.h"

#include <climits>
#include <vector>

#include "platform/process.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {
namespace {

// The ANSI bytes of text when every character converts exactly and back.
std::optional<std::string> ExactAnsi(std::wstring_view text) {
  if (text.empty()) return std::string();
  if (text.size() > INT_MAX / 4) return std::nullopt;
  const int length = static_cast<int>(text.size());
  std::string bytes(text.size() * 4, '\0');
  // A UTF-8 code page holds every character, and takes no flags.
  const bool utf8 = ::GetACP() == CP_UTF8;
  BOOL used_default = FALSE;
  const int n = ::WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS,
                                      text.data(), length, bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr,
                                      utf8 ? nullptr : &used_default);
  if (n <= 0 || used_default) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(n));
  // A code page that still maps to a look-alike shows it on the way back.
  if (Wide(bytes) != std::wstring(text)) return std::nullopt;
  return bytes;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string StrictAnsi(std::wstring_view text) {
  if (auto whole = ExactAnsi(text)) return *std::move(whole);
  // One character at a time, a surrogate pair as one.
  std::string bytes;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() &&
        IsLowSurrogate(text[i + 1])) {
      length = 2;
    }
    const auto character = ExactAnsi(text.substr(i, length));
    bytes += character ? *character : std::string(1, kStandIn);
    i += length;
  }
  return bytes;
}

std::optional<std::wstring> Wide(std::string_view ansi) {
  if (ansi.empty()) return std::wstring();
  if (ansi.size() > INT_MAX) return std::nullopt;
  const int length = static_cast<int>(ansi.size());
  std::wstring text(ansi.size(), L'\0');
  const int n =
      ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), length,
                            text.data(), static_cast<int>(text.size()));
  if (n <= 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(n));
  return text;
}

bool HoldsStandIn(std::string_view path) {
  const PathSyntax syntax = SystemPathSyntax();
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == kStandIn) return true;
    if (syntax.IsLead(path[i])) ++i;
  }
  return false;
}

}  // namespace kadotag::platform
