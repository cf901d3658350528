#include "tests/support/temp_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace kadotag {

TempFolder::TempFolder(std::string_view tag) {
  namespace fs = std::filesystem;
  std::random_device random;
  // A name taken by another run (or test) is never reused: tests of one
  // suite may run at once.
  for (int tries = 0; tries < 100; ++tries) {
    path_ = fs::temp_directory_path() /
            ("kadotag-" + std::string(tag) + "-" + std::to_string(random()));
    if (fs::create_directory(path_)) return;
  }
  throw std::runtime_error("no temporary folder for " + std::string(tag));
}

TempFolder::~TempFolder() {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // Tests may leave folders without permissions behind.
  for (auto it = fs::recursive_directory_iterator(
           path_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add,
                      ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

}  // namespace kadotag
