// Faults and hostile input for the whole program: nothing hangs, nothing
// crashes, nothing is lost, and the names on disk afterwards are the ones
// that should be there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/boxes.h"
#include "tests/e2e/sandbox.h"

namespace kadotag::e2e {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

const std::string kXvid = "(64x48 XviD MPEG-4).avi";

// How the program is held back. Root passes permission bits, so "unreadable"
// and "refused" are made real by running it without the capabilities that
// override them, or inside a mount namespace where its folder is read-only.
struct Confinement {
  bool no_permission_override = false;
  std::string read_only_folder;
  // An empty folder over /proc, as in some containers and chroots.
  bool without_proc = false;
  // Started from an open descriptor of the program, not its path.
  bool through_descriptor = false;
};

constexpr int kConfinementFailed = 125;

void ConfineChild(const Confinement& confinement) {
  if (confinement.no_permission_override && ::geteuid() == 0) {
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
        _exit(kConfinementFailed);
    }
  }
  if (!confinement.read_only_folder.empty()) {
    const char* folder = confinement.read_only_folder.c_str();
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder, folder, nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                nullptr) != 0) {
      _exit(kConfinementFailed);
    }
  }
  if (confinement.without_proc) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
      _exit(kConfinementFailed);
    }
  }
}

// A running program with a pipe on each side, so a test can act between
// two dialogs and close the input whenever it likes.
class Live {
 public:
  // With error_too, standard error goes to output as well.
  Live(const std::vector<std::string>& argv, const std::string& cwd,
       const Confinement& confinement = {}, bool error_too = false) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe");
    }
    std::vector<std::string> copies(argv);
    std::vector<char*> args;
    for (std::string& arg : copies) args.push_back(arg.data());
    args.push_back(nullptr);
    // A program that ends before reading all its answers must not take the
    // test down with it.
    previous_sigpipe_ = ::signal(SIGPIPE, SIG_IGN);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::signal(SIGPIPE, SIG_DFL);
      if (::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 ||
          (error_too && ::dup2(out[1], 2) < 0) || ::chdir(cwd.c_str()) != 0) {
        _exit(127);
      }
      ConfineChild(confinement);
      if (confinement.through_descriptor) {
        const int program = ::open(args[0], O_RDONLY | O_CLOEXEC);
        if (program >= 0) ::fexecve(program, args.data(), environ);
      } else {
        ::execv(args[0], args.data());
      }
      _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }

  ~Live() {
    CloseInput();
    if (pid_ > 0 && !exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
    ::signal(SIGPIPE, previous_sigpipe_);
  }

  Live(const Live&) = delete;
  Live& operator=(const Live&) = delete;

  bool Answer(const std::string& line) {
    const std::string text = line + "\n";
    return ::write(input_, text.data(), text.size()) ==
           static_cast<ssize_t>(text.size());
  }

  void CloseInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

  // The reader of the program's output goes away.
  void CloseOutput() {
    if (output_ >= 0) ::close(output_);
    output_ = -1;
  }

  // Reads until the output holds needle `times` times; false on end of
  // output or after 30 s.
  bool WaitFor(const std::string& needle, std::size_t times = 1) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Count(output, needle) < times) {
      if (std::chrono::steady_clock::now() > deadline || !ReadSome(deadline)) {
        return false;
      }
    }
    return true;
  }

  // Reads to the end and reaps the program: its exit code, or -2 when it
  // hung for 60 s and was killed.
  int Finish() {
    CloseInput();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadSome(deadline)) {
    }
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        exit_code_ = -2;
        return *exit_code_;
      }
      ::usleep(5000);
    }
    exit_code_ =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *exit_code_;
  }

  pid_t pid() const { return pid_; }

  std::string output;

 private:
  bool ReadSome(std::chrono::steady_clock::time_point deadline) {
    if (output_ < 0) return false;
    pollfd p{output_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 ||
        ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      return false;
    }
    char buffer[65536];
    const ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  sighandler_t previous_sigpipe_ = SIG_DFL;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::optional<int> exit_code_;
};

struct Outcome {
  int exit_code;
  std::string output;
};

Outcome RunConfined(const Sandbox& box,
                    const std::vector<std::string>& arguments,
                    const std::string& answers,
                    const Confinement& confinement) {
  std::vector<std::string> argv{box.program()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Live live(argv, box.work(), confinement);
  for (std::size_t start = 0; start < answers.size();) {
    const std::size_t end = answers.find('\n', start);
    // The program may have ended already; what it read is what counts.
    live.Answer(answers.substr(start, end - start));
    start = end == std::string::npos ? answers.size() : end + 1;
  }
  const int code = live.Finish();
  return {code, live.output};
}

// Whether a confined program is really kept out of path; when not, the
// machine has no means to make that fault here.
bool ConfinementHolds(const std::string& cwd, const Confinement& confinement,
                      const std::vector<std::string>& probe) {
  Live live(probe, cwd, confinement);
  const int code = live.Finish();
  return code != 0 && code != kConfinementFailed;
}

// A FIFO with a writer waiting in its open until some reader opens it: a
// reader that opens it releases the writer.
class FifoWriter {
 public:
  explicit FifoWriter(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path.c_str(), O_WRONLY);
      _exit(fd >= 0 ? 0 : 1);
    }
    if (pid_ < 0) throw std::runtime_error("fork");
    ::usleep(50000);  // time for the writer to reach its open
  }
  ~FifoWriter() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

  bool StillWaits() const {
    int status = 0;
    return ::waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  pid_t pid_ = -1;
};

TEST(Faults, AnUnreadableSubfolderIsPassedOverAndItsSiblingsWalked) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a/1.avi");
  box.CopyFixture("xvid_64x48.avi", "b/2.avi");
  box.CopyFixture("xvid_64x48.avi", "c/3.avi");
  fs::permissions(box.work() + "/b", fs::perms::none);
  const Confinement confinement{true, {}};
  if (!ConfinementHolds(box.work(), confinement, {"/bin/ls", "b"})) {
    GTEST_SKIP() << "no way here to make a folder unreadable to the program";
  }
  const Outcome run = RunConfined(box, {box.work()}, "y\ny\ny\n", confinement);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("Kadotag (2/2)"), std::string::npos) << run.output;
  fs::permissions(box.work() + "/b", fs::perms::owner_all);
  EXPECT_EQ(box.Files(), (Files{"a/1" + kXvid, "b/2.avi", "c/3" + kXvid}));
}

TEST(Faults, AnUnreadableVideoIsWarnedAboutWithTheSystemsReason) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  box.CopyFixture("xvid_64x48.avi", "b.avi");
  box.Write("c.avi", "no video at all");
  const std::string locked = box.work() + "/a.avi";
  fs::permissions(locked, fs::perms::none);
  const Confinement confinement{true, {}};
  if (!ConfinementHolds(box.work(), confinement, {"/bin/cat", locked})) {
    GTEST_SKIP() << "no way here to make a file unreadable to the program";
  }
  const std::error_code denied =
      std::make_error_code(std::errc::permission_denied);
  const std::string no_video = box.work() + "/c.avi";

  Outcome run = RunConfined(box, {box.work()}, "n\n", confinement);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(Shown(run.output).find(WarnedAbout(locked, denied)),
            std::string::npos)
      << run.output;
  EXPECT_EQ(Shown(run.output).find(WarnedAbout(locked)), std::string::npos);
  // Without a reason of the system's, any kind of video file it reads.
  EXPECT_NE(Shown(run.output).find(WarnedAbout(no_video)), std::string::npos);
  EXPECT_NE(run.output.find("動画ファイルではない可能性があります。"),
            std::string::npos);
  EXPECT_EQ(run.output.find("AVIファイル"), std::string::npos);

  run = RunConfined(box, {"-n", box.work()}, {}, confinement);
  EXPECT_EQ(run.exit_code, 1);
  const std::string rows = Kinds(run.output);
  EXPECT_NE(rows.find(locked + ": " +
                      RowProblemLine(RowProblem::kCannotOpen, denied) + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(
      rows.find(locked + ": " + RowProblemLine(RowProblem::kCannotOpen) + "\n"),
      std::string::npos);
  EXPECT_NE(rows.find(no_video + ": " +
                      RowProblemLine(RowProblem::kCannotOpen) + "\n"),
            std::string::npos);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(box.Files(), (Files{"a.avi", "b.avi", "c.avi"}));
}

TEST(Faults, FilesGoneOrReplacedByAFolderBeforeTheirTurnAreWarnedAbout) {
  Sandbox box;
  for (const char* name : {"1.avi", "2.avi", "3.avi", "4.avi"}) {
    box.CopyFixture("xvid_64x48.avi", name);
  }
  Live live({box.program(), box.work()}, box.work());
  // The scan is over once the first question is asked.
  ASSERT_TRUE(live.WaitFor(kQuestionPrompt)) << live.output;
  fs::remove(box.work() + "/2.avi");
  fs::remove(box.work() + "/3.avi");
  box.MakeFolder("3.avi");
  ASSERT_TRUE(live.Answer("y"));
  ASSERT_TRUE(live.WaitFor(kQuestionPrompt, 2)) << live.output;
  ASSERT_TRUE(live.Answer("y"));
  EXPECT_EQ(live.Finish(), 1);
  // Each with the system's reason.
  for (const auto& [name, reason] :
       {std::pair{"/2.avi", std::errc::no_such_file_or_directory},
        std::pair{"/3.avi", std::errc::is_a_directory}}) {
    EXPECT_NE(
        Shown(live.output)
            .find(WarnedAbout(box.work() + name, std::make_error_code(reason))),
        std::string::npos)
        << name << live.output;
  }
  EXPECT_NE(live.output.find("Kadotag (4/4)"), std::string::npos);
  EXPECT_EQ(box.Files(), (Files{"1" + kXvid, "4" + kXvid}));
  EXPECT_TRUE(fs::is_directory(box.work() + "/3.avi"));
}

TEST(Faults, YesRenamesOnlyTheFileThatWasShown) {
  // What happens to the path while its question waits.
  struct Case {
    const char* what;
    std::function<void(const Sandbox&)> change;
    Files after;
    bool warned;
  };
  const std::vector<Case> cases{
      {"another AVI put in its place",
       [](const Sandbox& box) {
         box.CopyFixture("mjpeg_48x32.avi", "other.avi");
         fs::rename(box.work() + "/other.avi", box.work() + "/d/a.avi");
       },
       {"d/a.avi", "out/a.avi"},
       true},
      {"a folder put in its place",
       [](const Sandbox& box) {
         fs::remove(box.work() + "/d/a.avi");
         box.Write("d/a.avi/inside.txt", "x");
       },
       {"d/a.avi/inside.txt", "out/a.avi"},
       true},
      {"a link to it put in its place",
       [](const Sandbox& box) {
         fs::rename(box.work() + "/d/a.avi", box.work() + "/d/kept.avi");
         fs::create_symlink("kept.avi", box.work() + "/d/a.avi");
       },
       {"d/a.avi", "d/kept.avi", "out/a.avi"},
       true},
      {"the dropped folder swapped for a link",
       [](const Sandbox& box) {
         fs::rename(box.work() + "/d", box.work() + "/moved");
         fs::create_directory_symlink(box.work() + "/out", box.work() + "/d");
       },
       {"d", "moved/a" + kXvid, "out/a.avi"},
       false},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.CopyFixture("xvid_64x48.avi", "d/a.avi");
    box.CopyFixture("xvid_64x48.avi", "out/a.avi");
    Live live({box.program(), box.work() + "/d"}, box.work());
    ASSERT_TRUE(live.WaitFor(kQuestionPrompt)) << c.what << live.output;
    c.change(box);
    ASSERT_TRUE(live.Answer("y"));
    live.Finish();
    EXPECT_EQ(box.Files(), c.after) << c.what;
    EXPECT_EQ(Shown(live.output).find(WarnedAbout(box.work() + "/d/a.avi")) !=
                  std::string::npos,
              c.warned)
        << c.what << live.output;
  }
}

TEST(Faults, ARefusedRenameIsWarnedAboutAndTheFileStays) {
  Sandbox box;
  const std::string stuck = box.CopyFixture("xvid_64x48.avi", "ro/1.avi");
  box.CopyFixture("xvid_64x48.avi", "rw/2.avi");
  const Confinement confinement{false, box.work() + "/ro"};
  if (!ConfinementHolds(box.work(), confinement,
                        {"/bin/mv", "ro/1.avi", "ro/moved.avi"})) {
    GTEST_SKIP() << "no mount namespace here to make a folder read-only";
  }
  const Outcome run = RunConfined(box, {box.work()}, "y\ny\n", confinement);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(
      Shown(run.output)
          .find(WarnedAbout(
              stuck, std::make_error_code(std::errc::read_only_file_system))),
      std::string::npos)
      << run.output;
  EXPECT_EQ(ReadFile(stuck), ReadFile(FixturePath("xvid_64x48.avi")));
  EXPECT_EQ(box.Files(), (Files{"ro/1.avi", "rw/2" + kXvid}));
}

TEST(Faults, ANewNameTooLongForTheFileSystemIsWarnedAbout) {
  Sandbox box;
  // 244 bytes now; the suffix takes it past the 255 a name may hold.
  const std::string name = std::string(240, 'n') + ".avi";
  const std::string path = box.CopyFixture("xvid_64x48.avi", name);
  box.CopyFixture("xvid_64x48.avi", "z.avi");
  const RunResult run = box.Run({box.work()}, "y\ny\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(Shown(run.output)
                .find(WarnedAbout(
                    path, std::make_error_code(std::errc::filename_too_long))),
            std::string::npos)
      << run.output;
  EXPECT_EQ(box.Files(), (Files{name, "z" + kXvid}));
}

// Under a tight limit of open files, a batch listed whole over many
// folders still reads and renames every file.
TEST(Faults, AListedBatchOverMoreFoldersThanOpenFilesReadsThemAll) {
  Sandbox box;
  constexpr int kFolders = 80;
  Files expected;
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = "f" + std::to_string(100 + i);
    box.CopyFixture("xvid_64x48.avi", folder + "/a.avi");
    expected.push_back(folder + "/a" + kXvid);
  }
  std::sort(expected.begin(), expected.end());
  for (const char* way : {"-n", "-y"}) {
    SCOPED_TRACE(way);
    Live live(
        {"/usr/bin/prlimit", "--nofile=64", box.program(), way, box.work()},
        box.work(), {}, true);
    EXPECT_EQ(live.Finish(), 0) << live.output;
    EXPECT_EQ(Count(live.output, "a" + kXvid + "\n"),
              static_cast<std::size_t>(kFolders))
        << live.output;
  }
  EXPECT_EQ(box.Files(), expected);
}

// A link whose way leads through one of /proc's own (what a process holds:
// its current folder, its root) is not followed in a search: it leads out of
// the folder named.
TEST(Faults, ASearchNeverLeavesTheNamedFolderThroughProcsLinks) {
  for (const bool through_root : {false, true}) {
    SCOPED_TRACE(through_root);
    Sandbox box;
    box.CopyFixture("xvid_64x48.avi", "outside.avi");
    box.CopyFixture("xvid_64x48.avi", "named/inside.avi");
    box.MakeFolder("named/real");
    fs::create_directory_symlink("real", box.work() + "/named/plain");
    fs::create_directory_symlink(
        through_root ? "/proc/self/root" + box.work() : "/proc/self/cwd",
        box.work() + "/named/here");
    const RunResult run = box.Run({"-y", "named"});
    EXPECT_EQ(run.exit_code, 0) << run.output << run.error;
    EXPECT_EQ(box.Files(), (Files{"named/here", "named/inside" + kXvid,
                                  "named/plain", "outside.avi"}));
  }
}

// A folder that may be searched but not listed (mode 0311) still lets the
// file named in it be read and renamed.
TEST(Faults, AFileNamedInAFolderThatCannotBeListedIsRenamed) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "locked/a.avi");
  fs::permissions(box.work() + "/locked",
                  fs::perms::owner_write | fs::perms::owner_exec |
                      fs::perms::group_exec | fs::perms::others_exec);
  const Confinement confinement{true, {}};
  if (!ConfinementHolds(box.work(), confinement, {"/bin/ls", "locked"})) {
    GTEST_SKIP() << "no way here to make a folder unlistable to the program";
  }
  const Outcome run = RunConfined(box, {"locked/a.avi"}, "y\n", confinement);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  fs::permissions(box.work() + "/locked", fs::perms::owner_all);
  EXPECT_EQ(box.Files(), (Files{"locked/a" + kXvid}));
}

// Input that never holds an answer (endless bytes without a line end, or
// endless wrong answers) ends like the end of input: every box fails as No.
TEST(Faults, InputWithoutEndOrAnswerEndsTheRun) {
  for (const char* input :
       {"exec \"$0\" \"$1\" </dev/zero", "yes x | exec \"$0\" \"$1\""}) {
    SCOPED_TRACE(input);
    Sandbox box;
    box.CopyFixture("xvid_64x48.avi", "a.avi");
    box.CopyFixture("xvid_64x48.avi", "b.avi");
    Live live({"/bin/sh", "-c", input, box.program(), box.work()}, box.work());
    const int code = live.Finish();
    ASSERT_NE(code, -2) << "hung";
    EXPECT_EQ(code, 0);
    EXPECT_NE(live.output.find("Kadotag (2/2)"), std::string::npos);
    EXPECT_EQ(box.Files(), (Files{"a.avi", "b.avi"}));
  }
}

TEST(Faults, LinkCyclesEndAndAFolderReachedTwiceIsWalkedOnce) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "real/deep/1.avi");
  box.CopyFixture("xvid_64x48.avi", "real/2.avi");
  fs::create_directory_symlink("..", box.work() + "/real/deep/up");
  fs::create_directory_symlink(box.work() + "/real", box.work() + "/via1");
  fs::create_directory_symlink("real", box.work() + "/via2");
  const RunResult run =
      box.Run({box.work(), box.work() + "/via1"}, "y\ny\ny\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Count(run.output, kQuestionPrompt), 2u) << run.output;
  EXPECT_EQ(box.Files(), (Files{"real/2" + kXvid, "real/deep/1" + kXvid,
                                "real/deep/up", "via1", "via2"}));
}

TEST(Faults, WhatAnotherArgumentReachesAgainIsOfferedOnce) {
  const struct Case {
    std::vector<std::string> arguments;  // below work()
    std::size_t questions;
  } cases[] = {
      {{"real", "link"}, 2},
      {{"link", "real"}, 2},
      {{"real", "link/1.avi"}, 2},
      {{"link/1.avi", "real"}, 2},
      {{"real/1.avi", "link/1.avi"}, 1},
      // Named directly, a file of another type is still offered once.
      {{"real", "link/3.bin"}, 3},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.CopyFixture("xvid_64x48.avi", "real/1.avi");
    box.CopyFixture("xvid_64x48.avi", "real/2.avi");
    box.CopyFixture("xvid_64x48.avi", "real/3.bin");
    fs::create_directory_symlink("real", box.work() + "/link");
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
      arguments.push_back(box.work() + "/" + argument);
    }
    const RunResult run = box.Run(arguments, "n\nn\nn\nn\n");
    EXPECT_EQ(Count(run.output, kQuestionPrompt), c.questions)
        << c.arguments[0] << " " << c.arguments[1] << run.output;
  }
}

TEST(Faults, FifosAndDevicesNamedAviNeverHang) {
  Sandbox box;
  box.MakeFolder("in");
  const std::string fifo = box.work() + "/in/pipe.avi";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A device of endless bytes; a link to one where nodes can't be made.
  const std::string device = box.work() + "/in/zero.avi";
  if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0) {
    fs::create_symlink("/dev/zero", device);
  }
  box.CopyFixture("xvid_64x48.avi", "in/real.avi");
  // Found in the folder, and named directly.
  const RunResult run = box.Run({box.work() + "/in", fifo, device}, "y\n");
  ASSERT_NE(run.exit_code, -2) << "hung";
  EXPECT_EQ(run.exit_code, 1);
  for (const std::string& path : {fifo, device}) {
    EXPECT_NE(Shown(run.output).find(WarnedAbout(path)), std::string::npos)
        << path << run.output;
  }
  EXPECT_EQ(box.Files(),
            (Files{"in/pipe.avi", "in/real" + kXvid, "in/zero.avi"}));
}

TEST(Faults, AFifoWithAWaitingWriterIsNeverOpened) {
  Sandbox box;
  const std::string fifo = box.work() + "/pipe.avi";
  const FifoWriter writer(fifo);
  const RunResult run = box.Run({box.work(), fifo}, "");
  EXPECT_NE(Shown(run.output).find(WarnedAbout(fifo)), std::string::npos)
      << run.output;
  EXPECT_TRUE(writer.StillWaits()) << "writer released";
}

TEST(Faults, ACodecTableThatIsAFifoOrADeviceIsNeverOpened) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  const std::string table = box.user_codec_table();
  fs::create_directories(box.config() + "/kadotag");
  RunResult run;
  {
    const FifoWriter writer(table);
    run = box.Run({box.work()}, "y\n");
    ::usleep(50000);  // time for a released writer to end
    EXPECT_TRUE(writer.StillWaits()) << "writer released";
  }
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(Shown(run.output), CodecTableError({table, box.codec_table()}));

  fs::remove(table);
  fs::create_symlink("/dev/zero", table);
  run = box.Run({box.work()}, "y\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(Shown(run.output), CodecTableError({table, box.codec_table()}));
  EXPECT_EQ(box.Files(), (Files{"a.avi"}));
}

TEST(Faults, WithoutProcArgumentsAndTheProgramsFolderAreStillFound) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  // A table in the current folder never counts.
  box.Write("codec.txt", "XVID\tcurrent folder\n");
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own runtime needs /proc";
#endif
  Confinement no_proc;
  no_proc.without_proc = true;
  if (!ConfinementHolds(box.work(), no_proc, {"/bin/ls", "/proc/self"})) {
    GTEST_SKIP() << "no mount namespace here to hide /proc";
  }
  const Outcome run = RunConfined(box, {"a.avi"}, "y\n", no_proc);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("\n" + box.work() + "/a.avi\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(box.Files(), (Files{"a" + kXvid, "codec.txt"}));

  // Started from a descriptor, the program's path leads nowhere without
  // /proc: it says so and renames nothing.
  no_proc.through_descriptor = true;
  ::setenv("LANGUAGE", "en", 1);
  Live live({box.program(), "a" + kXvid}, box.work(), no_proc, true);
  EXPECT_EQ(live.Finish(), 2);
  EXPECT_EQ(live.output,
            "kadotag: cannot find the folder the program lies in, where its "
            "codec table is\n");
  EXPECT_EQ(box.Files(), (Files{"a" + kXvid, "codec.txt"}));
}

TEST(Faults, ASixtyFourKibibyteStackIsEnoughForARun) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  Live live({"/usr/bin/prlimit", "--stack=65536", box.program(), box.work()},
            box.work());
  ASSERT_TRUE(live.WaitFor(kQuestionPrompt)) << live.output;
  ASSERT_TRUE(live.Answer("y"));
  EXPECT_EQ(live.Finish(), 0) << live.output;
  EXPECT_EQ(box.Files(), (Files{"a" + kXvid}));
}

TEST(Faults, ATreeAHundredFoldersDeepIsWalkedToTheBottom) {
  Sandbox box;
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "d" + std::to_string(i) + "/";
  box.CopyFixture("xvid_64x48.avi", "d0/top.avi");
  box.CopyFixture("xvid_64x48.avi", deep + "bottom.avi");
  const RunResult run = box.Run({box.work()}, "y\ny\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(box.Files(), (Files{"d0/" + deep.substr(3) + "bottom" + kXvid,
                                "d0/top" + kXvid}));
}

TEST(Faults, ATreeThousandsOfFoldersDeepNeedsNoBigStack) {
  Sandbox box;
  std::string deep;
  for (int i = 0; i < 1500; ++i) {
    deep += "d/";
    ASSERT_EQ(::mkdir((box.work() + "/" + deep).c_str(), 0700), 0);
  }
  box.CopyFixture("xvid_64x48.avi", deep + "bottom.avi");
  // A small stack, as a thread or a tight limit would give.
  Live live({"/usr/bin/prlimit", "--stack=131072", box.program(), box.work()},
            box.work());
  ASSERT_TRUE(live.WaitFor(kQuestionPrompt)) << live.output;
  ASSERT_TRUE(live.Answer("y"));
  EXPECT_EQ(live.Finish(), 0) << live.output;
  EXPECT_EQ(box.Files(), (Files{deep + "bottom" + kXvid}));
}

TEST(Faults, ArgumentsOfTenThousandBytesAreTakenWhole) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "x.avi");
  // "." and empty components fall away when the argument is made absolute.
  std::string named;
  for (int i = 0; i < 4997; ++i) named += "./";
  named += "/x.avi";
  ASSERT_EQ(named.size(), 10000u);
  const std::string nothing = "/" + std::string(9999, 'q');
  const RunResult run = box.Run({nothing, named}, "y\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(Count(run.output, kQuestionPrompt), 1u) << run.output;
  EXPECT_EQ(box.Files(), (Files{"x" + kXvid}));
}

TEST(Faults, ACodecTableOfFiftyMegabytesIsReadWhole) {
  Sandbox box;
  {
    std::string table;
    const std::string filler = "ZZZZ\tfiller line of a large table\n";
    table.reserve(50u << 20);
    while (table.size() < (50u << 20)) table += filler;
    table += "XVID\tfound at the end\n";
    box.Write("../bin/codec.txt", table);
  }
  box.CopyFixture("xvid_64x48.avi", "x.avi");
  const RunResult run = box.Run({box.work()}, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(box.Files(), (Files{"x(64x48 found at the end).avi"}));
}

TEST(Faults, ACodecTableEndsAtItsFirstNulAndWithinItsBound) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "x.avi");
  const std::string table = box.codec_table();
  // Two gigabytes of zeros: an empty text, read no further than its start.
  box.Write("../bin/codec.txt", "XVID\tbefore the NUL\n");
  ASSERT_EQ(::truncate(table.c_str(), off_t{2} << 30), 0);
  RunResult run = box.Run({box.work()}, "n\n");
  EXPECT_NE(run.output.find("(64x48 before the NUL).avi"), std::string::npos)
      << run.output;
  // A text past 64 MiB is no table any real use makes: the table error.
  box.Write("../bin/codec.txt", std::string((64u << 20) + 1, 'x'));
  run = box.Run({box.work()}, "y\n");
  EXPECT_EQ(Shown(run.output),
            CodecTableError({box.user_codec_table(), box.codec_table()}));
  EXPECT_EQ(box.Files(), (Files{"x.avi"}));
}

TEST(Faults, ACodecTableThatCannotBeReadEndsTheRunBeforeAnyRename) {
  struct Case {
    const char* what;
    bool folder;  // else a file without read permission
  };
  for (const Case c : {Case{"folder", true}, Case{"unreadable", false}}) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    fs::remove(box.codec_table());
    Confinement confinement;
    if (c.folder) {
      fs::create_directory(box.codec_table());
    } else {
      box.Write("../bin/codec.txt", "XVID\tXviD\n");
      fs::permissions(box.codec_table(), fs::perms::none);
      confinement.no_permission_override = true;
      if (!ConfinementHolds(box.work(), confinement,
                            {"/bin/cat", box.codec_table()})) {
        GTEST_SKIP() << "no way here to make a file unreadable to the program";
      }
    }
    box.CopyFixture("xvid_64x48.avi", "x.avi");
    const Outcome run = RunConfined(box, {box.work()}, "y\n", confinement);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(Shown(run.output),
              CodecTableError({box.user_codec_table(), box.codec_table()}));
    EXPECT_EQ(box.Files(), (Files{"x.avi"}));
  }
}

TEST(Faults, TruncatedAndCorruptAviFilesAreWarnedAboutAndTheBatchGoesOn) {
  Sandbox box;
  const std::string corpus =
      std::string(KADOTAG_SOURCE_DIR) + "/tests/fuzz/corpus/riff_avi/";
  for (const char* bad :
       {"truncated", "lying_hdrl", "movi_first", "short_strf"}) {
    box.Write(std::string(bad) + ".avi", ReadFile(corpus + bad));
  }
  const std::string real = ReadFile(FixturePath("xvid_64x48.avi"));
  box.Write("cut_at_64.avi", real.substr(0, 64));
  box.Write("cut_at_512.avi", real.substr(0, 512));
  box.Write("empty.avi", "");
  box.Write("zz_last.avi", real);
  const RunResult run = box.Run({box.work()}, "y\n");
  EXPECT_EQ(run.exit_code, 1);
  const Files bad{"cut_at_512.avi", "cut_at_64.avi",  "empty.avi",
                  "lying_hdrl.avi", "movi_first.avi", "short_strf.avi",
                  "truncated.avi"};
  std::string warnings;
  for (const std::string& name : bad) {
    warnings += WarnedAbout(box.work() + "/" + name);
  }
  EXPECT_EQ(Shown(run.output).substr(0, warnings.size()), warnings);
  Files after = bad;
  after.push_back("zz_last" + kXvid);
  EXPECT_EQ(box.Files(), after);
}

TEST(Faults,
     ControlBytesInvisibleCharactersAndInvalidUtf8InNamesAreShownEscaped) {
  Sandbox box;
  const std::vector<std::pair<std::string, std::string>> names{
      {"esc\x1b[31m.avi", "esc\\x1B[31m"},
      {"new\nline.avi", "new\\x0Aline"},
      {"bad\xff\xfe.avi", "bad\\xFF\\xFE"},
      // A tag character: invisible, so the name would pass for tag.avi.
      {"tag\xf3\xa0\x81\x81.avi", "tag\\U000E0041"},
      {"tab\tname.avi", "tab\tname"},  // the terminal shows a TAB as it is
  };
  for (const auto& [name, shown] : names)
    box.CopyFixture("xvid_64x48.avi", name);
  const RunResult run = box.Run({box.work()}, "y\ny\ny\ny\ny\n");
  EXPECT_EQ(run.exit_code, 0);
  Files expected;
  for (const auto& [name, shown] : names) {
    EXPECT_NE(run.output.find(box.work() + "/" + shown + ".avi\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(run.output.find("\n" + shown + kXvid + "\n"), std::string::npos)
        << shown;
    expected.push_back(name.substr(0, name.size() - 4) + kXvid);
  }
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.output.find('\xff'), std::string::npos);
  EXPECT_EQ(run.output.find("new\nline"), std::string::npos);
  EXPECT_EQ(run.output.find("\xf3\xa0"), std::string::npos);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(box.Files(), expected);
}

TEST(Faults, InputClosedMidBatchFailsEveryLaterBoxAsNo) {
  Sandbox box;
  for (const char* name : {"1.avi", "2.avi", "3.avi"}) {
    box.CopyFixture("xvid_64x48.avi", name);
  }
  Live live({box.program(), box.work()}, box.work());
  ASSERT_TRUE(live.WaitFor(kQuestionPrompt)) << live.output;
  ASSERT_TRUE(live.Answer("y"));
  ASSERT_TRUE(live.WaitFor(kQuestionPrompt, 2)) << live.output;
  live.CloseInput();
  EXPECT_EQ(live.Finish(), 0);
  // Each later box is shown, fails, and nothing more is renamed.
  EXPECT_EQ(Count(live.output, kQuestionPrompt), 3u) << live.output;
  EXPECT_EQ(Shown(live.output).find(Stopped()), std::string::npos);
  EXPECT_EQ(box.Files(), (Files{"1" + kXvid, "2.avi", "3.avi"}));
}

TEST(Faults, AReaderThatGoesAwayFailsTheLaterBoxesAndKillsNothing) {
  Sandbox box;
  for (const char* name : {"1.avi", "2.avi", "3.avi"}) {
    box.CopyFixture("xvid_64x48.avi", name);
  }
  Live live({box.program(), box.work()}, box.work());
  ASSERT_TRUE(live.WaitFor(kQuestionPrompt)) << live.output;
  live.CloseOutput();
  // Answered before the reader went: the first; the others are never seen.
  ASSERT_TRUE(live.Answer("y\ny\ny"));
  const int code = live.Finish();
  EXPECT_NE(code, 128 + SIGPIPE);
  EXPECT_LT(code, 128);
  EXPECT_EQ(box.Files(), (Files{"1" + kXvid, "2.avi", "3.avi"}));
}

std::size_t TaskCount(pid_t pid) {
  std::size_t count = 0;
  for (const auto& task :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    (void)task;
    ++count;
  }
  return count;
}

// Answers that come after a pause start the thread that reads the next
// headers ahead; whichever way the batch then ends, the program ends with
// it, at once and whole (the ThreadSanitizer run also reports a thread left
// behind or a race).
TEST(Faults, ReadingAheadEndsWithTheBatchWhicheverWayItEnds) {
  enum class End { kCancel, kEndOfInput, kReaderGone };
  for (const End end : {End::kCancel, End::kEndOfInput, End::kReaderGone}) {
    SCOPED_TRACE(static_cast<int>(end));
    Sandbox box;
    for (int i = 1; i <= 8; ++i) {
      box.CopyFixture("xvid_64x48.avi", std::to_string(i) + ".avi");
    }
    Live live({box.program(), box.work()}, box.work());
    for (std::size_t question = 1; question <= 3; ++question) {
      ASSERT_TRUE(live.WaitFor(kQuestionPrompt, question)) << live.output;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (question < 3) {
        ASSERT_TRUE(live.Answer("n"));
      }
    }
    // The batch's own thread and the one reading ahead (and, under
    // ThreadSanitizer, its own).
    EXPECT_GE(TaskCount(live.pid()), 2u);
    switch (end) {
      case End::kCancel:
        ASSERT_TRUE(live.Answer("c"));
        break;
      case End::kEndOfInput:
        live.CloseInput();
        break;
      case End::kReaderGone:
        live.CloseOutput();
        live.CloseInput();
        break;
    }
    const int code = live.Finish();
    ASSERT_NE(code, -2) << "hung";
    if (end == End::kReaderGone) {
      EXPECT_LT(code, 128);
    } else {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(Count(live.output, kQuestionPrompt),
                end == End::kCancel ? 3u : 8u);
    }
    EXPECT_EQ(box.Files().size(), 8u);
    EXPECT_EQ(box.Files().front(), "1.avi");
  }
}

// The journal's lines, each with its newline.
std::vector<std::string> JournalLines(const Sandbox& box) {
  std::vector<std::string> lines;
  const std::string text = ReadFile(box.journal());
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end + 1 - start));
    start = end + 1;
  }
  return lines;
}

TEST(Faults, ABatchEndedBySignalLeavesAJournalThatUndoTakesBack) {
  for (const int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    Sandbox box;
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) {
      box.CopyFixture("xvid_64x48.avi", name);
    }
    Live live({box.program(), box.work()}, box.work());
    ASSERT_TRUE(live.WaitFor(kQuestionPrompt)) << live.output;
    ASSERT_TRUE(live.Answer("y"));
    ASSERT_TRUE(live.WaitFor(kQuestionPrompt, 2)) << live.output;
    ::kill(live.pid(), signal);
    // The signal still ends the program, its input open as it is.
    EXPECT_EQ(live.Finish(), 128 + signal);
    ASSERT_EQ(box.Files(), (Files{"a" + kXvid, "b.avi", "c.avi"}));

    std::vector<std::string> lines = JournalLines(box);
    ASSERT_EQ(lines.size(), 4u);  // header, batch, intent, outcome
    ASSERT_EQ(lines[3].rfind("done ", 0), 0u) << lines[3];
    if (signal == SIGKILL) {
      // Killed between the rename and its record, and between the next
      // file's intent and its rename.
      lines.pop_back();
      struct stat st;
      ASSERT_EQ(::stat((box.work() + "/b.avi").c_str(), &st), 0);
      const std::string id = lines[1].substr(6, lines[1].find(' ', 6) - 6);
      lines.push_back("rename " + id + " 2 1 " + std::to_string(st.st_dev) +
                      " " + std::to_string(st.st_ino) + " 0 " + box.work() +
                      "/ b.avi b(64x48%20XviD%20MPEG-4).avi\n");
      std::string text;
      for (const std::string& line : lines) text += line;
      std::ofstream(box.journal(), std::ios::binary | std::ios::trunc) << text;
    }
    const RunResult undo = box.Run({"--undo"}, "y\ny\ny\n");
    EXPECT_EQ(undo.exit_code, 0) << undo.output;
    EXPECT_EQ(Count(undo.output, kQuestionPrompt), 1u) << undo.output;
    EXPECT_EQ(box.Files(), (Files{"a.avi", "b.avi", "c.avi"}));
  }
}

TEST(Faults, UndoNeverTakesALinkForTheFileItLeadsTo) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  ASSERT_EQ(box.Run({"-y", "a.avi"}).exit_code, 0);
  fs::rename(box.work() + "/a" + kXvid, box.work() + "/kept.avi");
  fs::create_symlink("kept.avi", box.work() + "/a" + kXvid);
  const RunResult undo = box.Run({"--undo", "-y"});
  EXPECT_NE(undo.exit_code, 0) << undo.output;
  EXPECT_EQ(box.Files(), (Files{"a" + kXvid, "kept.avi"}));
  EXPECT_TRUE(fs::is_symlink(box.work() + "/a" + kXvid));
}

TEST(Faults, AReadOnlyStateFolderIsToldOnceAndTheBatchGoesOnWhenAskedTo) {
  for (const bool journal_exists : {false, true}) {
    SCOPED_TRACE(journal_exists);
    Sandbox box;
    fs::create_directories(box.state());
    if (journal_exists) {
      box.CopyFixture("xvid_64x48.avi", "old.avi");
      ASSERT_EQ(box.Run({"old.avi"}, "y\n").exit_code, 0);
    }
    const Confinement confinement{false, box.state()};
    if (!ConfinementHolds(box.work(), confinement,
                          {"/bin/mkdir", box.state() + "/probe"})) {
      GTEST_SKIP() << "no mount namespace here to make a folder read-only";
    }
    box.CopyFixture("xvid_64x48.avi", "a.avi");
    box.CopyFixture("xvid_64x48.avi", "b.avi");
    const std::string before = ReadFile(box.journal());
    // Yes to a.avi, Yes to going on without the journal, Yes to b.avi.
    const Outcome run =
        RunConfined(box, {"a.avi", "b.avi"}, "y\ny\ny\n", confinement);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(Count(run.output, kQuestionPrompt), 3u) << run.output;
    EXPECT_NE(run.output.find("--undo"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(box.journal()), before);
    Files expected{"a" + kXvid, "b" + kXvid};
    if (journal_exists) expected.push_back("old" + kXvid);
    EXPECT_EQ(box.Files(), expected);
  }
}

// Whether pid waits for a lock, as the system lists the locks, or has
// ended; false after 30 s of neither.
bool WaitsForALockOrEnds(pid_t pid) {
  const std::string who = " " + std::to_string(pid) + " ";
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      if (line.find("->") != std::string::npos &&
          line.find(who) != std::string::npos) {
        return true;
      }
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    const std::size_t state = fields.rfind(") ");
    if (state == std::string::npos || fields[state + 2] == 'Z') return true;
    ::usleep(2000);
  }
  return false;
}

TEST(Faults, ARewriteKeepsWhatAnotherRunRecordsMeanwhile) {
  Sandbox box;
  fs::create_directories(box.state() + "/kadotag");
  std::ofstream(box.journal(), std::ios::binary)
      << "kadotag rename journal 1\n"
      << GoneBatches(3 << 19, "done");
  for (const char* name : {"a.avi", "c.avi", "d.avi"}) {
    box.CopyFixture("xvid_64x48.avi", name);
  }
  std::string records;
  {
    // Another run, amid its batch, holds the journal as runs do; this run
    // ends its batch past the journal's bound.
    const int other =
        ::open(box.journal().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    Live run({box.program(), "-y", "a.avi"}, box.work());
    ASSERT_TRUE(WaitsForALockOrEnds(run.pid()));
    // The other run renames c.avi and records it meanwhile.
    fs::rename(box.work() + "/c.avi", box.work() + "/c-new.avi");
    struct stat st;
    ASSERT_EQ(::stat((box.work() + "/c-new.avi").c_str(), &st), 0);
    const std::string id = "2000.0." + std::to_string(::getpid());
    records = "batch " + id + " 2000\nrename " + id + " 1 2000 " +
              std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) +
              " 0 " + box.work() + "/ c.avi c-new.avi\ndone " + id + " 1\n";
    EXPECT_EQ(::write(other, records.data(), records.size()),
              static_cast<ssize_t>(records.size()));
    ::close(other);
    EXPECT_EQ(run.Finish(), 0);
  }
  EXPECT_NE(ReadFile(box.journal()).find(records), std::string::npos);
  // With no run amid a batch, the next one's end rewrites the journal, and
  // keeps them still.
  ASSERT_EQ(box.Run({"-y", "d.avi"}).exit_code, 0);
  const std::string now = ReadFile(box.journal());
  EXPECT_LT(now.size(), 1u << 20);
  EXPECT_NE(now.find(records), std::string::npos);
  // Each batch taken back in turn: d.avi, c-new.avi, a.avi.
  for (int undo = 0; undo < 3; ++undo) {
    EXPECT_EQ(box.Run({"--undo", "-y"}).exit_code, 0);
  }
  EXPECT_EQ(box.Files(), (Files{"a.avi", "c.avi", "d.avi"}));
}

TEST(Faults, ARewriteLeavesABatchStillRunningWhole) {
  Sandbox box;
  fs::create_directories(box.state() + "/kadotag");
  std::ofstream(box.journal(), std::ios::binary)
      << "kadotag rename journal 1\n"
      << GoneBatches(600 << 10, "done");
  box.CopyFixture("xvid_64x48.avi", "b.avi");
  // Files with long paths: their batch's records pass the half mebibyte
  // that a rewrite keeps.
  constexpr int kFiles = 171;
  std::string deep = "a";
  for (int i = 0; i < 12; ++i) deep += "/" + std::string(250, 'd');
  for (int i = 0; i < kFiles; ++i) {
    box.CopyFixture("xvid_64x48.avi", deep + "/" + std::string(190, 'n') +
                                          std::to_string(100 + i) + ".avi");
  }
  const Files before = box.Files();

  Live asked({box.program(), "a"}, box.work());
  for (int i = 1; i < kFiles; ++i) {
    ASSERT_TRUE(asked.WaitFor(kQuestionPrompt, i));
    ASSERT_TRUE(asked.Answer("y"));
  }
  // All but the last renamed and recorded, the last asked about: the batch
  // runs on while another ends past the journal's bound.
  ASSERT_TRUE(asked.WaitFor(kQuestionPrompt, kFiles));
  ASSERT_EQ(box.Run({"-y", "b.avi"}).exit_code, 0);
  ASSERT_TRUE(asked.Answer("y"));
  EXPECT_EQ(asked.Finish(), 0);

  // The later begun batch is taken back first, then the one that ran
  // across it, whole.
  for (int undo = 0; undo < 2; ++undo) {
    const RunResult run = box.Run({"--undo", "-y"});
    EXPECT_EQ(run.exit_code, 0) << run.output.substr(0, 2000);
  }
  // Compared whole, the long paths would fill pages.
  const Files after = box.Files();
  std::size_t renamed = 0;
  for (const std::string& file : after) renamed += Count(file, kXvid);
  EXPECT_EQ(renamed, 0u);
  EXPECT_TRUE(after == before);
}

}  // namespace
}  // namespace kadotag::e2e
