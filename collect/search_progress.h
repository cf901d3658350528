// The live count of the search, as the walk reports it.
#pragma once

#include <cstddef>

namespace kadotag {

// The live count of folders searched and video files found while the batch
// collects its files; gone from the screen by Finish or when it goes.
class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  // One more folder searched, with the video files found in it; false once the
  // user has asked to stop.
  virtual bool FolderSearched(std::size_t video_files) = 0;
  virtual void Finish() = 0;
  virtual bool cancelled() const = 0;
};

}  // namespace kadotag
