// The files of a batch probed many at a time, on threads of their own, and
// handed out in the batch's order.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/io_rounds.h"
#include "platform/linux/probe_in_rounds.h"
#include "platform/video.h"

namespace kadotag::platform {

class BatchedProbe {
 public:
  // new_name_of, where given, names each file's new name to look for.
  BatchedProbe(IoWay way, NewNameOf new_name_of, FolderHolds holds);
  ~BatchedProbe();
  BatchedProbe(const BatchedProbe&) = delete;
  BatchedProbe& operator=(const BatchedProbe&) = delete;

  // The batch's next path; Finish once there is none after it.
  void Add(std::string path);
  void Finish();
  // Whether paths added and not yet handed out are fewer than it keeps
  // ahead: as many as its descriptors allow where it keeps folders held.
  bool WantsMore() const;

  // The next path's file, once probed; nothing when every path added has
  // been handed out.
  std::optional<ProbedInRound> Next();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kadotag::platform
