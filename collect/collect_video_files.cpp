#include "collect/collect_video_files.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/text.h"
#include "platform/video.h"

namespace kadotag {
namespace {

bool IsCollectedName(const PathSyntax& syntax,
                     const std::vector<std::string>& extensions,
                     std::string_view name) {
  std::string extension(Extension(syntax, name));
  platform::LowerAnsi(extension);
  return std::find(extensions.begin(), extensions.end(), extension) !=
         extensions.end();
}

}  // namespace

void CollectVideoFiles(const PathSyntax& syntax, std::string folder,
                       WorkList& work_list, Collected& collected,
                       SearchProgress* progress) {
  const std::vector<std::string> extensions = platform::CollectedExtensions();
  platform::FolderWalk walk(folder);
  // Folders still to walk. A stack of our own, not recursion: a tree
  // thousands of folders deep must not overflow a small thread stack.
  std::vector<std::string> pending{std::move(folder)};
  while (!pending.empty()) {
    std::string dir = std::move(pending.back());
    pending.pop_back();
    if (!EndsInDelimiter(syntax, dir)) dir += syntax.delimiter;
    // The listing is closed before its subfolders are walked, so a deep tree
    // holds one open listing at a time.
    const std::size_t subfolders = pending.size();
    platform::FolderListing listing = walk.List(dir);
    if (!listing.is_open()) continue;
    // A link back to a folder already walked would never end otherwise.
    const std::optional<platform::FolderId> id = listing.identity();
    if (id && !collected.folders.insert(*id).second) continue;
    std::size_t found = 0;
    while (const auto entry = listing.Next()) {
      if (entry->name == "." || entry->name == "..") continue;
      if (entry->kind == platform::EntryKind::kFolder) {
        pending.push_back(dir + entry->name);
      } else if (IsCollectedName(syntax, extensions, entry->name) &&
                 !(id && !collected.named_files.empty() &&
                   collected.named_files.count({*id, entry->name}))) {
        work_list.Add(dir + entry->name);
        ++found;
      }
    }
    if (progress && !progress->FolderSearched(found)) return;
    // Depth first, each folder's subfolders in listing order.
    std::reverse(pending.begin() + subfolders, pending.end());
  }
}

void AddNamedFile(const PathSyntax& syntax, std::string path,
                  WorkList& work_list, Collected& collected) {
  const std::optional<platform::FolderId> folder =
      platform::FolderIdentity(std::string(FolderPart(syntax, path)));
  if (folder) {
    std::string name(FileNamePart(syntax, path));
    if (collected.folders.count(*folder) &&
        IsCollectedName(syntax, platform::CollectedExtensions(), name)) {
      return;
    }
    if (!collected.named_files.emplace(*folder, std::move(name)).second) {
      return;
    }
  }
  work_list.Add(std::move(path));
}

}  // namespace kadotag
