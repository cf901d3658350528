// A temp folder holding a copy of the built program with a codec table
// beside it, and a way to run it with answers on its standard input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace kadotag::e2e {

struct RunResult {
  int exit_code = -1;
  std::string output;  // standard output
  std::string error;   // standard error
};

// Variables set for one run; nothing as the value unsets one.
using Environment =
    std::vector<std::pair<std::string, std::optional<std::string>>>;

class Sandbox {
 public:
  // The repository's codec.txt and the built catalogues lie beside the
  // program. Programs started from here on speak Japanese (LANGUAGE=ja) and
  // find the user's codec table in config() (XDG_CONFIG_HOME), so neither
  // the tester's locale nor the tester's own table counts; their rename
  // journal lies in state() (XDG_STATE_HOME).
  Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // The sandbox's folder; work files go under root()/"work".
  const std::string& root() const { return root_; }
  std::string work() const { return root_ + "/work"; }
  std::string program() const { return root_ + "/bin/kadotag"; }
  std::string codec_table() const { return root_ + "/bin/codec.txt"; }
  std::string config() const { return root_ + "/config"; }
  std::string user_codec_table() const {
    return config() + "/kadotag/codec.txt";
  }
  std::string state() const { return root_ + "/state"; }
  std::string journal() const { return state() + "/kadotag/journal"; }

  // Paths relative to work(); folders on the way are made.
  std::string Write(std::string_view relative, std::string_view bytes) const;
  std::string CopyFixture(std::string_view fixture,
                          std::string_view relative) const;
  std::string MakeFolder(std::string_view relative) const;
  // A tree of fixtures: each (fixture, relative path) copied in turn.
  void CopyFixtures(
      const std::vector<std::pair<std::string_view, std::string_view>>& tree)
      const;

  // Every file and link below work(), relative to it, sorted by bytes.
  std::vector<std::string> Files() const;

  // Runs the program with arguments and input on standard input (closed
  // after it), in folder cwd (work() when empty), with the environment
  // changed by env. Gives up after 60 s.
  RunResult Run(const std::vector<std::string>& arguments,
                std::string_view input = {}, std::string cwd = {},
                const Environment& env = {}) const;

 private:
  TempFolder folder_;
  std::string root_;
};

// The question the terminal dialog asks after a Yes/No/Cancel box, in
// Japanese as the sandbox's programs speak.
inline const std::string kQuestionPrompt =
    "(y)はい / (n)いいえ / (c)キャンセル [n]: ";

// How often needle stands in text, occurrences not overlapping.
std::size_t Count(const std::string& text, const std::string& needle);

// Journal records, without the journal's header, of batches of renames in
// /gone/, each of renames files named with name_bytes bytes and each
// rename's outcome ("done" or "failed"); about bytes in all.
std::string GoneBatches(std::size_t bytes, const std::string& outcome,
                        int renames = 1, std::size_t name_bytes = 8);

// Whole bytes of a file.
std::string ReadFile(const std::string& path);
std::string FixturePath(std::string_view fixture);

}  // namespace kadotag::e2e
