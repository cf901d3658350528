/*
 * Sorting and duplicate detection both rest on one platform comparison: two paths it ranks equal
 * count as one entry.
 */
#include "app/work_list.h"

#include "platform/platform.h"

namespace kadotag {

bool WorkList::PathOrder::operator()(const std::string& a,
                                     const std::string& b) const {
  return platform::ComparePaths(a, b) < 0;
}

bool WorkList::Add(std::string path) {
  return paths_.insert(std::move(path)).second;
}

}  // namespace kadotag
