// The options of the Linux programs, read from their arguments.
#pragma once

#include <string>
#include <vector>

namespace kadotag::platform {

struct Options {
  enum class Request { kRun, kHelp, kVersion, kUsageError };
  Request request = Request::kRun;
  std::vector<std::string> paths;  // for kRun
  std::string wrong;               // for kUsageError: the argument at fault
};

// --help and -h, --version (long options also as unique abbreviations), and
// "--" ending the options; any other argument that starts with "-" is a
// usage error. The first option met decides.
Options ParseOptions(const std::vector<std::string>& arguments);

}  // namespace kadotag::platform
