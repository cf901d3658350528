// The options of the Linux programs, read from their arguments.
#pragma once

#include <string>
#include <vector>

#include "platform/conventions.h"

namespace kadotag::platform {

struct Options {
  enum class Request { kRun, kHelp, kVersion, kUsageError };
  Request request = Request::kRun;
  std::vector<std::string> paths;   // for kRun
  BatchWay way = BatchWay::kUsual;  // for kRun: the last way asked for
  std::string wrong;                // for kUsageError: the argument at fault
};

// --help and -h, --version, the ways -n/--dry-run, -y/--yes and
// --one-by-one (long options also as unique abbreviations), and "--" ending
// the options; any other argument that starts with "-" is a usage error, as
// is a way outside ways (bits of WayBit). The first option met that is no
// way decides.
Options ParseOptions(const std::vector<std::string>& arguments, unsigned ways);

}  // namespace kadotag::platform
