// The options of the programs that read options, from their arguments.
#pragma once

#include <string>
#include <vector>

#include "app/batch_way.h"

namespace kadotag {

struct Options {
  enum class Request { kRun, kHelp, kVersion, kUndo, kUsageError };
  Request request = Request::kRun;
  std::vector<std::string> paths;   // for kRun
  BatchWay way = BatchWay::kUsual;  // for kRun and kUndo: the last way asked
  std::string wrong;                // for kUsageError: the argument at fault
  bool path_with_undo = false;      // for kUsageError: wrong is a path
  bool dry_run_with_undo = false;   // for kUsageError: --undo with -n
};

// --help and -h, --version, --undo, the ways -n/--dry-run, -y/--yes and
// --one-by-one (long options also as unique abbreviations), and "--" ending
// the options; any other argument that starts with "-" is a usage error, as
// is a way outside ways (bits of WayBit). The first option met that is no
// way decides, except that --undo takes no paths: with any, it is a usage
// error whose wrong argument is the first path, and it can't be a dry run.
Options ParseOptions(const std::vector<std::string>& arguments, unsigned ways);

}  // namespace kadotag
