// A temp folder holding a copy of the built program with a codec table
// beside it, and a way to run it with answers on its standard input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kadotag::e2e {

struct RunResult {
  int exit_code = -1;
  std::string output;  // standard output
};

class Sandbox {
 public:
  Sandbox();  // the repository's codec.txt lies beside the program
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // The sandbox's folder; work files go under root()/"work".
  const std::string& root() const { return root_; }
  std::string work() const { return root_ + "/work"; }
  std::string program() const { return root_ + "/bin/kadotag"; }
  std::string codec_table() const { return root_ + "/bin/codec.txt"; }

  // Paths relative to work(); folders on the way are made.
  std::string Write(std::string_view relative, std::string_view bytes) const;
  std::string CopyFixture(std::string_view fixture,
                          std::string_view relative) const;
  std::string MakeFolder(std::string_view relative) const;

  // Every file and link below work(), relative to it, sorted by bytes.
  std::vector<std::string> Files() const;

  // Runs the program with arguments and input on standard input (closed
  // after it), in folder cwd (work() when empty). Gives up after 60 s.
  RunResult Run(const std::vector<std::string>& arguments,
                std::string_view input = {}, std::string cwd = {}) const;

 private:
  std::string root_;
};

// The question the terminal dialog asks after a Yes/No/Cancel box.
inline const std::string kQuestionPrompt = "(y)es / (n)o / (c)ancel [n]: ";

// How often needle stands in text, occurrences not overlapping.
std::size_t Count(const std::string& text, const std::string& needle);

// Whole bytes of a file.
std::string ReadFile(const std::string& path);
std::string FixturePath(std::string_view fixture);

}  // namespace kadotag::e2e
