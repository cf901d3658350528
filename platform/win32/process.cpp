// Arguments, module path and path syntax on Windows.
#include <vector>

#include "app/command_line.h"
#include "platform/platform.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {

std::vector<std::string> Arguments() {
  // Not GetCommandLineA: it hands over a look-alike of a name the code page
  // can't hold, such as "e" for "é", or "?", a wildcard.
  return SplitArguments(StrictAnsi(::GetCommandLineW()));
}

std::string ModulePath() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = ::GetModuleFileNameA(nullptr, buffer.data(), size);
    if (n == 0) return {};
    // A cut path fills the whole buffer.
    if (n < size) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

bool IsAbsolute(const std::string& path) {
  const bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
  const bool unc = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
  return drive || unc;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || IsAbsolute(path)) return path;
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n =
        ::GetFullPathNameA(path.c_str(), size, buffer.data(), nullptr);
    if (n == 0) return path;
    if (n < size) return std::string(buffer.data(), n);
    // Too small: n is the size needed, terminating zero included.
    buffer.resize(n);
  }
}

PathSyntax SystemPathSyntax() {
  // Taken from the system once, at the first call of the run.
  static const PathSyntax syntax = [] {
    PathSyntax s = WindowsPathSyntax();
    if (::GetSystemMetrics(SM_DBCSENABLED) != 0) {
      for (int c = 0x80; c <= 0xFF; ++c) {
        s.lead_bytes[c] = ::IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE;
      }
    }
    return s;
  }();
  return syntax;
}

}  // namespace kadotag::platform
