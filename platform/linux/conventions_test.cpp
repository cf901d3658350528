/*
 * Checks that file locations and the extension lists shown to users match what the platform code
 * gives. The path tests run tables of inputs against expected results; the codec table cases first
 * put the environment into a known state, which is restored after each case. The extension tests
 * take the collected list as the reference and parse the documents and the help text back into
 * lists to compare with it.
 */
#include "platform/conventions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/video.h"

namespace kadotag::platform {
namespace {

// Sets or unsets a variable for one scope.
class ScopedVariable {
 public:
  // The old value is copied before the change, since setenv or unsetenv may invalidate the pointer
  // getenv returned. A null value unsets the variable, while "" sets it to an empty string.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  // Empty when the variable was unset, which the destructor must tell apart from set but empty.
  std::optional<std::string> old_;
};

TEST(UserCodecTablePath, FollowsTheXdgBaseDirectories) {
  const struct {
    const char* config;
    const char* home;
    std::optional<std::string> path;
  } cases[] = {
      {"/c", "/h", "/c/kadotag/codec.txt"},
      {"/c//", "/h", "/c/kadotag/codec.txt"},
      {"/", "/h", "/kadotag/codec.txt"},
      // Unset, empty or relative: the default below the home folder.
      {nullptr, "/h", "/h/.config/kadotag/codec.txt"},
      {"", "/h/", "/h/.config/kadotag/codec.txt"},
      {"rel", "/h", "/h/.config/kadotag/codec.txt"},
      // Without an absolute home folder the user has no table.
      {nullptr, nullptr, std::nullopt},
      {nullptr, "rel", std::nullopt},
  };
  for (const auto& c : cases) {
    // Both objects end with the loop's pass, so no case sees the values of the one before.
    const ScopedVariable config("XDG_CONFIG_HOME", c.config);
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(UserCodecTablePath(), c.path)
        << (c.config ? c.config : "(unset)") << " "
        << (c.home ? c.home : "(unset)");
  }
}

TEST(AbsolutePath, CleansOnlyWhatCannotChangeTheFileNamed) {
  const struct {
    std::string path, absolute;
  } cases[] = {
      {"/clips//a.avi", "/clips/a.avi"},
      {"/clips/./a.avi", "/clips/a.avi"},
      {"/clips/x/", "/clips/x"},
      {"/clips/x/.", "/clips/x"},
      {"//", "/"},
      {"/./", "/"},
      // After a link, ".." leads above the link's target.
      {"/clips/x/../a.avi", "/clips/x/../a.avi"},
      {"/clips/x/..//", "/clips/x/.."},
      {"/..", "/.."},
  };
  for (const auto& c : cases) EXPECT_EQ(AbsolutePath(c.path), c.absolute);
  // A relative path is put below the current folder: "./" goes, but "x/.." stays.
  const std::string current = std::filesystem::current_path().string();
  EXPECT_EQ(AbsolutePath("./x/../a.avi"), current + "/x/../a.avi");
}

// The extensions a document names between "for files ending in" and
// "(any letter case)".
std::vector<std::string> ExtensionsNamedIn(const std::string& document) {
  // An unreadable document gives empty text, so neither marker is found and the list comes back
  // empty.
  std::ifstream in(std::string(KADOTAG_TEST_DATA) + "/../../" + document);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  const std::size_t start = text.find("for files ending in");
  const std::size_t end = text.find("(any letter case)", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  const std::string list = text.substr(start, end - start);
  std::vector<std::string> extensions;
  // Any other character, such as a comma or a capital, ends an extension: ".avi, .3gp." gives
  // ".avi" and ".3gp", and the bare last dot is dropped.
  const auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  };
  for (std::size_t dot = list.find('.'); dot != std::string::npos;
       dot = list.find('.', dot + 1)) {
    std::size_t after = dot + 1;
    while (after < list.size() && word(list[after])) ++after;
    if (after > dot + 1) extensions.push_back(list.substr(dot, after - dot));
  }
  return extensions;
}

TEST(CollectedExtensions, AreTheOnesTheDocumentsName) {
  for (const char* document : {"README.md", "resources/linux/kadotag.1",
                               "resources/linux/kadotag-gtk.1"}) {
    // Comparing vectors makes order and duplicates count too.
    EXPECT_EQ(ExtensionsNamedIn(document), CollectedExtensions()) << document;
  }
}

TEST(HelpText, NamesEveryCollectedExtensionOnShortLines) {
  const std::string help = HelpText("kadotag", "", "", "/t/codec.txt", "");
  std::vector<std::string> listed;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // With position 0, rfind tests only the line's beginning.
    if (line.rfind("  .", 0) != 0) continue;
    EXPECT_LE(line.size(), 79u) << line;
    std::istringstream words(line);
    // Words split at white space alone, so a comma left on one would fail the comparison below.
    for (std::string word; words >> word;) listed.push_back(word);
  }
  EXPECT_EQ(listed, CollectedExtensions());
}

}  // namespace
}  // namespace kadotag::platform
