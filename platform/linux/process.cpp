// Arguments, module path and path syntax on Linux.
#include "platform/process.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kadotag::platform {

std::vector<std::string> Arguments(int argc, char** argv) {
  // Bytes as the shell gave them, whatever the locale says.
  std::vector<std::string> arguments;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    arguments.emplace_back(argv[i]);
  }
  return arguments;
}

namespace {

std::string LinkTarget(const char* link) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(link, buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string ModulePath() {
  std::string path = LinkTarget("/proc/self/exe");
  if (!path.empty()) return path;
  // Without /proc (some containers and chroots): the path the program was
  // started by, against the current folder, which is still the one it was
  // started in. Nothing where that no longer leads anywhere.
  const auto* started_as =
      reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
  if (started_as == nullptr) return {};
  const std::unique_ptr<char, decltype(&std::free)> real(
      ::realpath(started_as, nullptr), &std::free);
  if (real == nullptr || real.get()[0] != '/') return {};
  return real.get();
}

namespace {

// Repeated delimiters, "." components and a trailing delimiter go: none of
// them changes which file a path names. ".." stays, since after a link it
// leads into the folder above the link's target, not back along the text.
std::string CleanPath(const std::string& path) {
  std::string clean;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start && path.compare(start, end - start, ".") != 0) {
      clean += '/';
      clean.append(path, start, end - start);
    }
    start = end + 1;
  }
  return clean.empty() ? "/" : clean;
}

std::string CurrentFolder() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  if (path[0] == '/') return CleanPath(path);
  const std::string current = CurrentFolder();
  // A deleted current folder has no path; "/" is no stand-in for it.
  if (current.empty() || current[0] != '/') return {};
  return CleanPath(current + "/" + path);
}

PathSyntax SystemPathSyntax() { return PosixPathSyntax(); }

}  // namespace kadotag::platform
