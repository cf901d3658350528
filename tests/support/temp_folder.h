// A fresh folder of one test's own below the system's temporary folder,
// removed with all it holds when the test is done, folders it left without
// permissions included.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kadotag {

class TempFolder {
 public:
  // tag goes into the folder's name, to tell whose a leftover is.
  explicit TempFolder(std::string_view tag);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace kadotag
