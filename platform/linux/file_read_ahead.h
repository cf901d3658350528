// The start of files soon to be probed, brought into the page cache.
#pragma once

#include <memory>
#include <string>

namespace kadotag::platform {

// Brings the start of files that are soon to be probed into the system's
// caches on another thread, while the batch waits for an answer. A hint
// only: the probe still reads each file at its turn. The thread ends when
// the object goes.
class FileReadAhead {
 public:
  FileReadAhead();
  ~FileReadAhead();
  FileReadAhead(const FileReadAhead&) = delete;
  FileReadAhead& operator=(const FileReadAhead&) = delete;

  void Expect(const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kadotag::platform
