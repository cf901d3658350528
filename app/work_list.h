#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace kadotag {

// The paths of the batch, kept in the system's path order without
// duplicates; the first form in which a path arrives is the one kept.
class WorkList {
 public:
  // false when an equal path is present already.
  bool Add(std::string path);
  std::size_t Count() const { return paths_.size(); }

  auto begin() const { return paths_.begin(); }
  auto end() const { return paths_.end(); }

 private:
  struct PathOrder {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::set<std::string, PathOrder> paths_;
};

}  // namespace kadotag
