// Listings read ahead by the prefetch threads are the listings the walk
// would have read itself, and the threads are gone with the prefetch.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/linux/folder_read.h"
#include "tests/support/linux/thread_count.h"
#include "tests/support/temp_folder.h"

namespace kadotag::platform {
namespace {
namespace fs = std::filesystem;

struct Listed {
  std::string folder;
  bool open = false;
  std::optional<FolderId> identity;
  std::vector<std::pair<std::string, EntryKind>> entries;
  bool operator==(const Listed& other) const {
    return folder == other.folder && open == other.open &&
           identity == other.identity && entries == other.entries;
  }
};

std::ostream& operator<<(std::ostream& out, const Listed& listed) {
  out << listed.folder << (listed.open ? "" : " (not open)") << ":";
  for (const auto& [name, kind] : listed.entries) {
    out << " " << name << (kind == EntryKind::kFolder ? "/" : "");
  }
  return out;
}

// Every listing in the order the batch's walk reads them: depth first,
// links followed, each folder once.
std::vector<Listed> Walk(const std::string& root, FolderWalk* walk,
                         std::size_t stop_after = SIZE_MAX) {
  std::vector<Listed> walked;
  std::set<FolderId> seen;
  std::vector<std::string> pending{root};
  while (!pending.empty() && walked.size() < stop_after) {
    std::string dir = std::move(pending.back());
    pending.pop_back();
    FolderListing listing = walk ? walk->List(dir) : FolderListing(dir);
    Listed listed{dir, listing.is_open(), listing.identity(), {}};
    const std::size_t subfolders = pending.size();
    if (listed.identity && seen.insert(*listed.identity).second) {
      while (const auto entry = listing.Next()) {
        listed.entries.emplace_back(entry->name, entry->kind);
        if (entry->kind == EntryKind::kFolder && entry->name != "." &&
            entry->name != "..") {
          pending.push_back(dir + entry->name + "/");
        }
      }
    }
    std::reverse(pending.begin() + subfolders, pending.end());
    walked.push_back(std::move(listed));
  }
  return walked;
}

class FolderWalkTest : public ::testing::Test {
 protected:
  void Touch(const std::string& relative) const {
    fs::create_directories(fs::path(root_ + relative).parent_path());
    std::ofstream(root_ + relative) << "x";
  }
  // Wide and deep, with links across, up and nowhere, a FIFO and a folder
  // that can't be listed (where the system lets the test make one).
  void MakeTree() const {
    for (int i = 0; i < 60; ++i) {
      const std::string folder = "wide/d" + std::to_string(i) + "/";
      Touch(folder + "clip.avi");
      Touch(folder + "Other.AVI");
      Touch(folder + "notes.txt");
      fs::create_directories(root_ + folder + "sub/inner");
    }
    std::string deep = "deep";
    for (int i = 0; i < 120; ++i) deep += "/l";
    Touch(deep + "/bottom.avi");
    fs::create_directories(root_ + "links");
    fs::create_directory_symlink("..", root_ + "links/up");
    fs::create_directory_symlink("../wide/d5", root_ + "links/side");
    fs::create_symlink("../nowhere", root_ + "links/dangling.avi");
    fs::create_symlink("../wide/d1/clip.avi", root_ + "links/file.avi");
    ASSERT_EQ(::mkfifo((root_ + "links/fifo.avi").c_str(), 0600), 0);
    Touch("locked/hidden.avi");
    ::chmod((root_ + "locked").c_str(), 0);
  }
  const TempFolder folder_{"prefetch"};
  const std::string root_ = folder_.string() + "/";
};

TEST_F(FolderWalkTest, TheWalkReadsWhatItWouldReadAlone) {
  MakeTree();
  const std::vector<Listed> alone = Walk(root_, nullptr);
  ASSERT_GT(alone.size(), 300u);
  // Links were followed and the cycle ended.
  EXPECT_NE(std::find_if(alone.begin(), alone.end(),
                         [&](const Listed& l) {
                           return l.folder == root_ + "links/side/";
                         }),
            alone.end());
  for (const bool head_start : {false, true}) {
    SCOPED_TRACE(head_start ? "listings ready before the walk" : "at once");
    FolderWalk prefetch(root_);
    StartReadingAhead(prefetch);
    if (head_start) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<Listed> ahead = Walk(root_, &prefetch);
    ASSERT_EQ(ahead.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
      ASSERT_EQ(ahead[i], alone[i]) << "listing " << i;
    }
  }
  // A root given without its delimiter is the same root; threads that
  // start only when the disk is slow (never, here) change nothing either.
  FolderWalk prefetch(root_.substr(0, root_.size() - 1));
  StartReadingAhead(prefetch);
  EXPECT_EQ(Walk(root_, &prefetch), alone);
  FolderWalk later(root_);
  EXPECT_EQ(Walk(root_, &later), alone);
}

TEST_F(FolderWalkTest, LinksToWhatTheProgramHoldsOpenAreNotFollowed) {
  // Many folders, so the threads hold some open whenever the walk lists
  // /proc/self/fd; and one folder outside the tree that the test holds.
  for (int i = 0; i < 40; ++i) {
    const std::string folder = "d" + std::to_string(i) + "/";
    Touch(folder + "clip.avi");
    for (int j = 0; j < 5; ++j) {
      fs::create_directories(root_ + folder + "e" + std::to_string(j));
    }
    if (i % 4 == 0) {
      fs::create_directory_symlink("/proc/self/fd", root_ + folder + "fdlink");
    }
  }
  const TempFolder outside("held");
  const int held = ::open(outside.string().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  const auto real = [](const Listed& l) {
    return l.folder.find("/fdlink/") == std::string::npos;
  };
  const auto check = [&](const std::vector<Listed>& walked) {
    // Every folder of the tree, each under its own path, and through a link
    // to /proc/self/fd nothing but that folder's own listing.
    std::vector<Listed> folders;
    std::copy_if(walked.begin(), walked.end(), std::back_inserter(folders),
                 real);
    EXPECT_EQ(folders.size(), 1 + 40 * 6u);
    for (const Listed& l : walked) {
      if (real(l)) continue;
      EXPECT_EQ(l.folder.size() - l.folder.rfind("/fdlink/"), 8u) << l;
      for (const auto& [name, kind] : l.entries) {
        if (name != "." && name != "..") {
          EXPECT_EQ(kind, EntryKind::kFile) << l;
        }
      }
    }
    return folders;
  };
  const std::vector<Listed> alone = check(Walk(root_, nullptr));
  for (int run = 0; run < 3; ++run) {
    FolderWalk prefetch(root_);
    StartReadingAhead(prefetch);
    EXPECT_EQ(check(Walk(root_, &prefetch)), alone) << "run " << run;
  }
  ::close(held);
}

TEST_F(FolderWalkTest, ItsThreadsEndWithItWhereverTheWalkStopped) {
  MakeTree();
  const std::size_t before = ThreadCount();
  for (const std::size_t stop_after :
       {std::size_t{0}, std::size_t{1}, std::size_t{50}, SIZE_MAX}) {
    {
      FolderWalk prefetch(root_);
      StartReadingAhead(prefetch);
      EXPECT_GT(ThreadCount(), before);
      Walk(root_, &prefetch, stop_after);
    }
    EXPECT_EQ(ThreadCountSettlingAt(before), before)
        << "walk stopped after " << stop_after;
  }
  // A root that can't be listed: nothing to read, nothing left.
  {
    FolderWalk prefetch(root_ + "missing");
    StartReadingAhead(prefetch);
    EXPECT_FALSE(prefetch.List(root_ + "missing/").is_open());
  }
  EXPECT_EQ(ThreadCountSettlingAt(before), before);
}

}  // namespace
}  // namespace kadotag::platform
