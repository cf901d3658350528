// The options of the Linux programs, read from their arguments.
#pragma once

#include <string>
#include <vector>

namespace kadotag::platform {

struct Options {
  enum class Request { kRun, kHelp, kVersion, kUndo, kUsageError };
  Request request = Request::kRun;
  std::vector<std::string> paths;  // for kRun
  std::string wrong;               // for kUsageError: the argument at fault
  bool path_with_undo = false;     // for kUsageError: wrong is a path
};

// --help and -h, --version, --undo (long options also as unique abbreviations),
// and
// "--" ending the options; any other argument that starts with "-" is a
// usage error. The first option met decides, except that --undo takes no
// paths: with any, it is a usage error whose wrong argument is the first
// path.
Options ParseOptions(const std::vector<std::string>& arguments);

}  // namespace kadotag::platform
