// The folder scan and long names over the real file system of the system
// the tests run on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "collect/collect_video_files.h"
#include "collect/resolve_long_path.h"
#include "platform/process.h"
#include "platform/video.h"
#include "tests/support/temp_folder.h"

namespace kadotag {
namespace {
namespace fs = std::filesystem;

class CollectTest : public ::testing::Test {
 protected:
  // A path below the root, in the system's own delimiter.
  std::string P(const std::string& relative) const {
    std::string path = root_text_;
    for (char c : "/" + relative) path += c == '/' ? syntax_.delimiter : c;
    return path;
  }
  void Touch(const std::string& relative) const {
    fs::create_directories(fs::path(P(relative)).parent_path());
    std::ofstream(P(relative)) << "x";
  }
  std::vector<std::string> Collect(const std::string& folder) const {
    WorkList list;
    Collected collected;
    CollectVideoFiles(syntax_, folder, list, collected);
    // The order is the work list's own business; compare the set of paths.
    std::vector<std::string> paths(list.begin(), list.end());
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  const PathSyntax syntax_ = platform::SystemPathSyntax();
  const TempFolder folder_{"collect"};
  const std::string root_text_ = folder_.string();
};

TEST_F(CollectTest, AddsAviFilesOfTheWholeTreeInAnyLetterCase) {
  for (const char* name : {"clip.avi", "b.AVI", "c.Avi", ".avi", "clip.avi.bak",
                           "clip.avix", "clip", "clipavi", "sub.d/deep/x.avi",
                           "nodot/y.avi", "dir.avi/z.txt"}) {
    Touch(name);
  }
  fs::create_directories(P("empty"));
  std::vector<std::string> expected = {P(".avi"),        P("b.AVI"),
                                       P("c.Avi"),       P("clip.avi"),
                                       P("nodot/y.avi"), P("sub.d/deep/x.avi")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Collect(root_text_), expected);
  // A trailing delimiter gives the same paths, with one delimiter.
  EXPECT_EQ(Collect(root_text_ + syntax_.delimiter), expected);
  EXPECT_TRUE(Collect(P("missing")).empty());
}

// Whatever extensions the backend collects, each is found in upper and mixed
// case too, and no name that merely starts or ends like one.
TEST_F(CollectTest, AddsEveryExtensionTheBackendCollectsInAnyLetterCase) {
  std::vector<std::string> expected;
  for (const std::string& extension : platform::CollectedExtensions()) {
    ASSERT_TRUE(extension.size() > 1 && extension[0] == '.') << extension;
    std::string upper = extension;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
    std::string mixed = extension;
    mixed[1] = upper[1];
    for (const std::string& name :
         {"lower" + extension, "upper" + upper, "sub/mixed" + mixed}) {
      Touch(name);
      expected.push_back(P(name));
    }
    Touch("part" + extension + ".part");
    Touch("x" + extension + "x");
  }
  Touch("notes.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Collect(root_text_), expected);
}

TEST_F(CollectTest, ResolveLongPathKeepsWhatCantBeFound) {
  Touch("Clip Folder/Beach day.avi");
  EXPECT_EQ(ResolveLongPath(syntax_, P("Clip Folder/Beach day.avi")),
            P("Clip Folder/Beach day.avi"));
  EXPECT_EQ(ResolveLongPath(syntax_, P("Clip Folder/missing.avi")),
            P("Clip Folder/missing.avi"));
  const std::string trailing = P("Clip Folder") + syntax_.delimiter;
  EXPECT_EQ(ResolveLongPath(syntax_, trailing), trailing);
}

}  // namespace
}  // namespace kadotag
