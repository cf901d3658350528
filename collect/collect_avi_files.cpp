/*
 * Walks a folder tree depth first and adds the files whose lowercased extension is .avi to the
 * work list. One FolderWalk carries the state its recursive calls share: the identities of folders
 * already listed, and a stop flag set once the progress object returns false.
 */
#include "collect/collect_avi_files.h"

#include <set>
#include <vector>

#include "platform/platform.h"

namespace kadotag {
namespace {

bool IsAviName(const PathSyntax& syntax, std::string_view name) {
  std::string extension(Extension(syntax, name));
  platform::LowerAnsi(extension);
  return extension == ".avi";
}

class FolderWalk {
 public:
  FolderWalk(const PathSyntax& syntax, WorkList& work_list,
             platform::SearchProgress* progress)
      : syntax_(syntax), work_list_(work_list), progress_(progress) {}

  void Walk(std::string dir) {
    // Checked on entry, so after a stop the loops of the outer calls run out without opening
    // another folder.
    if (stopped_) return;
    // Entry names are appended directly to dir below, so it has to end in a delimiter.
    if (!EndsInDelimiter(syntax_, dir)) dir += syntax_.delimiter;
    // Subfolders are walked after this folder's listing is closed, so a deep
    // tree holds one open listing at a time.
    std::vector<std::string> subfolders;
    {
      platform::FolderListing listing(dir, platform::kMaskNoVolume);
      if (!listing.is_open()) return;
      // A link back to a folder already walked would never end otherwise.
      if (const auto id = listing.identity(); id && !seen_.insert(*id).second) {
        return;
      }
      std::size_t avi_files = 0;
      while (const auto entry = listing.Next()) {
        if (entry->name == "." || entry->name == "..") continue;
        if (entry->attributes & platform::kAttrDirectory) {
          subfolders.push_back(dir + entry->name);
        } else if (IsAviName(syntax_, entry->name)) {
          work_list_.Add(dir + entry->name);
          ++avi_files;
        }
      }
      // By now this folder's own files are in the work list; a stop leaves out only the folders
      // still to come.
      if (progress_ && !progress_->FolderSearched(avi_files)) stopped_ = true;
    }
    for (std::string& subfolder : subfolders) Walk(std::move(subfolder));
  }

 private:
  const PathSyntax& syntax_;
  WorkList& work_list_;
  platform::SearchProgress* progress_;
  bool stopped_ = false;
  std::set<platform::FolderId> seen_;
};

}  // namespace

void CollectAviFiles(const PathSyntax& syntax, std::string folder,
                     WorkList& work_list, platform::SearchProgress* progress) {
  // Reads folder before the next line moves it away, and stays alive until the walk has returned.
  const platform::FolderPrefetch prefetch(folder);
  FolderWalk(syntax, work_list, progress).Walk(std::move(folder));
}

}  // namespace kadotag
