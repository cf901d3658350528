// Arguments, module path and path syntax on Windows.
#include "platform/process.h"

#include <vector>

#include "base/command_line.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {

std::vector<std::string> Arguments(int, char**) {
  // Not GetCommandLineA: it hands over a look-alike of a name the code page
  // can't hold, such as "e" for "é", or "?", a wildcard.
  return SplitArguments(StrictAnsi(::GetCommandLineW()));
}

// The ANSI calls would spell a folder the code page can't hold as a
// look-alike: another folder's codec.txt or files could be taken.
std::string ModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), size);
    if (n == 0) return {};
    // A cut path fills the whole buffer.
    if (n < size) break;
    buffer.resize(buffer.size() * 2);
  }
  std::string path = StrictAnsi(buffer.data());
  if (!HoldsStandIn(path)) return path;
  // The short form, where the volume has one, names the program's folder
  // in characters any code page holds.
  std::vector<wchar_t> short_form(buffer.size());
  const DWORD n = ::GetShortPathNameW(buffer.data(), short_form.data(),
                                      static_cast<DWORD>(short_form.size()));
  if (n == 0 || n >= short_form.size()) return path;
  std::string short_path = StrictAnsi(short_form.data());
  return HoldsStandIn(short_path) ? path : short_path;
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
  const std::optional<std::wstring> wide = Wide(path);
  if (!wide) return path;
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD n =
        ::GetFullPathNameW(wide->c_str(), size, buffer.data(), nullptr);
    if (n == 0) return path;
    if (n < size) return StrictAnsi(std::wstring_view(buffer.data(), n));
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
        if (::IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE) s.AddLeadByte(c);
      }
    }
    return s;
  }();
  return syntax;
}

}  // namespace kadotag::platform
