/*
 * Sets up a throwaway folder around a copy of the program and drives that copy as a child process.
 * The constructor lays out the folders and sets variables in this very process, which later
 * children inherit through fork. Write and its callers fill the work folder; Run then hands over
 * the answers and collects the texts by way of three files in the root, reading the results only
 * once the child has ended. The work folder and the program's own state stay between runs of one
 * Sandbox, so each run sees what the one before it left.
 */
#include "tests/e2e/sandbox.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace kadotag::e2e {
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search goes on behind each hit, so "aa" counts once in "aaa". The needle must not be empty,
// or the search would never move on.
std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++n;
  }
  return n;
}

std::string FixturePath(std::string_view fixture) {
  return std::string(KADOTAG_SOURCE_DIR) + "/tests/data/" +
         std::string(fixture);
}

namespace {

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open stays failed through the write, so this one check covers both.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

Sandbox::Sandbox() : folder_("e2e"), root_(folder_.string()) {
  fs::create_directories(root_ + "/bin");
  fs::create_directories(work());
  // copy_file makes no folders, so bin has to exist by now.
  fs::copy_file(KADOTAG_PROGRAM, program());
  fs::copy_file(std::string(KADOTAG_SOURCE_DIR) + "/codec.txt", codec_table());
  fs::copy(KADOTAG_CATALOGUES, root_ + "/bin/locale",
           fs::copy_options::recursive);
  ::setenv("LANGUAGE", "ja", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("XDG_CONFIG_HOME", config().c_str(), 1);
  ::setenv("XDG_STATE_HOME", state().c_str(), 1);
}

std::string Sandbox::Write(std::string_view relative,
                           std::string_view bytes) const {
  const std::string path = work() + "/" + std::string(relative);
  fs::create_directories(fs::path(path).parent_path());
  WriteBytes(path, bytes);
  return path;
}

std::string Sandbox::CopyFixture(std::string_view fixture,
                                 std::string_view relative) const {
  return Write(relative, ReadFile(FixturePath(fixture)));
}

void Sandbox::CopyFixtures(
    const std::vector<std::pair<std::string_view, std::string_view>>& tree)
    const {
  for (const auto& [fixture, relative] : tree) CopyFixture(fixture, relative);
}

std::string Sandbox::MakeFolder(std::string_view relative) const {
  const std::string path = work() + "/" + std::string(relative);
  fs::create_directories(path);
  return path;
}

std::vector<std::string> Sandbox::Files() const {
  std::vector<std::string> files;
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(
           work(), fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // is_directory follows links, so a link to a folder needs the second test to be listed. Real
    // folders are left out, empty ones too.
    if (!it->is_directory(ignored) || it->is_symlink(ignored)) {
      // Lexically, so a link is listed under its own name, not its target's.
      files.push_back(it->path().lexically_relative(work()).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

RunResult Sandbox::Run(const std::vector<std::string>& arguments,
                       std::string_view input, std::string cwd,
                       const Environment& env) const {
  if (cwd.empty()) cwd = work();
  const std::string input_path = root_ + "/stdin";
  const std::string output_path = root_ + "/stdout";
  const std::string error_path = root_ + "/stderr";
  // With a file instead of a pipe the program meets the end of input after the last answer, and
  // neither side can block on a full pipe.
  WriteBytes(input_path, input);

  std::vector<char*> argv;
  std::string program_path = program();
  argv.push_back(program_path.data());
  // execv wants writable strings. All the copies are in place before the first pointer is taken,
  // so none of them moves afterwards.
  std::vector<std::string> copies(arguments);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(input_path.c_str(), O_RDONLY);
    const int out =
        ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err =
        ::open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The folder and the variables below change in the child alone. Status 127 stands for a child
    // that could not be set up or started, as in a shell.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 ||
        ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0) {
      ::_exit(127);
    }
    for (const auto& [name, value] : env) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  RunResult result;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  // A result of 0 means the child still runs; once it has ended, the same call reaps it and fills
  // in status.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.output = ReadFile(output_path);
      result.error = ReadFile(error_path);
      result.exit_code = -2;  // hung
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A death by signal is told as a shell tells it: SIGSEGV, 11, gives 139.
  result.exit_code =
      WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = ReadFile(output_path);
  result.error = ReadFile(error_path);
  return result;
}

std::string GoneBatches(std::size_t bytes, const std::string& outcome,
                        int renames, std::size_t name_bytes) {
  std::string text;
  const std::string name(name_bytes, 'n');
  for (int batch = 0; text.size() < bytes; ++batch) {
    // Numbering the batches keeps their ids apart. The size is looked at between batches only, so
    // the last one is whole and may run past bytes.
    const std::string id = "1000." + std::to_string(batch) + ".0";
    text += "batch " + id + " 1000\n";
    for (int i = 1; i <= renames; ++i) {
      const std::string n = std::to_string(i);
      // With 8 name bytes the first pair reads "rename 1000.0.0 1 1000 1 1 0 /gone/ nnnnnnnn1.avi
      // nnnnnnnn1-new.avi" and "done 1000.0.0 1".
      text += "rename " + id + " " + n + " 1000 1 " + n + " 0 /gone/ " + name +
              n + ".avi " + name + n + "-new.avi\n" + outcome + " " + id + " " +
              n + "\n";
    }
  }
  return text;
}

}  // namespace kadotag::e2e
