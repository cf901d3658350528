// Arguments, module path and path syntax on Linux.
#include "platform/process.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <vector>

namespace kadotag::platform {

std::vector<std::string> Arguments() {
  // The kernel keeps argv as NUL-terminated strings, bytes as the shell gave
  // them; reading it here keeps the entry function free of parameters.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all{std::istreambuf_iterator<char>(in),
                        std::istreambuf_iterator<char>()};
  std::vector<std::string> arguments;
  std::size_t start = all.find('\0');
  if (start == std::string::npos) return arguments;
  for (++start; start < all.size();) {
    const std::size_t end = all.find('\0', start);
    arguments.push_back(all.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return arguments;
}

std::string ModulePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n =
        ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) {
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

// "." and empty components removed, ".." taken lexically.
std::string NormalizeLexically(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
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
  // Every spelling of one path comes out the same, so one file is offered
  // once.
  if (path[0] == '/') return NormalizeLexically(path);
  const std::string current = CurrentFolder();
  // A deleted current folder has no path; "/" is no stand-in for it.
  if (current.empty() || current[0] != '/') return {};
  return NormalizeLexically(current + "/" + path);
}

PathSyntax SystemPathSyntax() { return PosixPathSyntax(); }

}  // namespace kadotag::platform
