// The rename journal and --undo, run as a user runs them: renames recorded,
// taken back only where the disk still shows them, and never over anything.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/sandbox.h"

namespace kadotag::e2e {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

// What follows the old stem after a rename: a.avi becomes a(64x48 XviD MPEG-4).avi. Counting it in
// file names therefore tells renamed files from the others.
const std::string kXvid = "(64x48 XviD MPEG-4).avi";
// The undo's texts are checked in English.
const Environment kEnglish = {{"LANGUAGE", std::nullopt}};
const std::string kNothingToUndo = "There is no batch of renames to take back.";
const std::string kCannotTakeBack = "The rename cannot be taken back.\n";

// An env given by the caller replaces kEnglish and is not added to it, so such a run speaks
// Japanese unless that env unsets LANGUAGE too.
RunResult Undo(const Sandbox& box, const std::string& answers,
               const Environment& env = kEnglish) {
  return box.Run({"--undo"}, answers, {}, env);
}

// Opened for appending, so the records the program wrote before stay in front.
void Append(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

// Two batches get recorded, a with b and then c. The undos walk back through them until none is
// left.
TEST(Undo, EachUndoTakesBackTheBatchBeforeTheLastOneTakenBack) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  box.CopyFixture("xvid_64x48.avi", "b.avi");
  box.CopyFixture("xvid_64x48.avi", "c.avi");
  ASSERT_EQ(box.Run({"a.avi", "b.avi"}, "y\ny\n").exit_code, 0);
  // A batch that renamed nothing is no batch to take back.
  ASSERT_EQ(box.Run({"c.avi"}, "n\n").exit_code, 0);
  ASSERT_EQ(box.Run({"c.avi"}, "y\n").exit_code, 0);
  ASSERT_EQ(box.Files(), (Files{"a" + kXvid, "b" + kXvid, "c" + kXvid}));

  RunResult run = Undo(box, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  // The output is compared whole, so a second question or a stray warning would fail here as well.
  EXPECT_EQ(run.output,
            "[question] Kadotag - Undo (1/1)\n" + box.work() + "/c" + kXvid +
                "\n\nc.avi\n\nRename the file back to the name above?\n"
                "(y)es / (n)o / (c)ancel [n]: \n");
  EXPECT_EQ(box.Files(), (Files{"a" + kXvid, "b" + kXvid, "c.avi"}));

  // Answered No, the batch stays to be taken back; newest rename first.
  run = Undo(box, "n\nn\n");
  EXPECT_EQ(Count(run.output, "Kadotag - Undo ("), 2u);
  EXPECT_EQ(run.error, "kadotag: 0 taken back, 2 left, 0 failed\n");
  EXPECT_LT(run.output.find("/b" + kXvid), run.output.find("/a" + kXvid));
  EXPECT_EQ(box.Files(), (Files{"a" + kXvid, "b" + kXvid, "c.avi"}));
  run = Undo(box, "y\ny\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(box.Files(), (Files{"a.avi", "b.avi", "c.avi"}));

  // An undo is no batch of its own: were it one, this run would offer to rename the files forward
  // again.
  run = Undo(box, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            "[information] Kadotag - Undo\n" + kNothingToUndo + "\n\n");
  EXPECT_EQ(box.Files(), (Files{"a.avi", "b.avi", "c.avi"}));
}

TEST(Undo, TakesBackOnlyTheVeryFileAndNeverReplaces) {
  const std::string old_name = "clip.avi";
  const std::string new_name = "clip" + kXvid;
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing; they spell the new name out
    // from kXvid instead of using new_name.
    void (*since)(const Sandbox&);
    std::string reason;
    // What is listed besides other.avi. Files() leaves folders out, so the last case names the
    // renamed file alone.
    Files after;
  } cases[] = {
      {"deleted",
       [](const Sandbox& box) { fs::remove(box.work() + "/clip" + kXvid); },
       "Nothing bears its new name any more.",
       {}},
      {"replaced",
       [](const Sandbox& box) {
         // Removed first, because writing over it would only put new bytes into the same file.
         fs::remove(box.work() + "/clip" + kXvid);
         box.Write("clip" + kXvid, "another file");
       },
       "Another file bears its new name now.",
       {"clip" + kXvid}},
      {"renamed again",
       [](const Sandbox& box) {
         fs::rename(box.work() + "/clip" + kXvid, box.work() + "/z.avi");
       },
       "The file has been renamed again since, to:\nz.avi",
       {"z.avi"}},
      {"old name taken",
       [](const Sandbox& box) { box.Write("clip.avi", "a new clip.avi"); },
       "Its old name is taken:\nclip.avi",
       {"clip" + kXvid, "clip.avi"}},
      {"old name taken by a folder",
       [](const Sandbox& box) { box.MakeFolder("clip.avi"); },
       "Its old name is taken:\nclip.avi",
       {"clip" + kXvid}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    box.CopyFixture("xvid_64x48.avi", old_name);
    box.CopyFixture("xvid_64x48.avi", "other.avi");
    ASSERT_EQ(box.Run({box.work()}, "y\ny\n").exit_code, 0);
    c.since(box);
    const RunResult run = Undo(box, "y\ny\n");
    // One rename that cannot be taken back is enough for status 1, though the other one succeeds.
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(
        run.output.find("[warning] Warning\n" + box.work() + "/" + new_name +
                        "\n\n" + kCannotTakeBack + c.reason + "\n"),
        std::string::npos)
        << run.output;
    // The other file of the batch is taken back all the same.
    Files after = c.after;
    // Files() sorts its list and vectors compare in order, so z.avi has to move behind other.avi
    // here.
    after.push_back("other.avi");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(box.Files(), after);
  }
}

// Makes folder read-only for this process and the programs it starts, in a
// mount namespace of their own (root passes permission bits); false where
// the system allows no such namespace.
bool MakeReadOnly(const std::string& folder) {
  const char* path = folder.c_str();
  // The order matters, and each step runs only if the one before it worked. Private mounts keep
  // the change from spreading out of the new namespace. Binding the folder onto itself makes it a
  // mount of its own, which the last call can then turn read-only without touching the rest. That
  // takes a second call, as a plain bind ignores the read-only flag.
  return ::unshare(CLONE_NEWNS) == 0 &&
         ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount(path, path, nullptr, MS_BIND, nullptr) == 0 &&
         ::mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                 nullptr) == 0;
}

TEST(Undo, AReversalTheSystemRefusesTellsTheSystemsReason) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "ro/a.avi");
  box.CopyFixture("xvid_64x48.avi", "b.avi");
  ASSERT_EQ(box.Run({box.work()}, "y\ny\n").exit_code, 0);
  const std::string read_only = box.work() + "/ro";
  // Only now, since the run above still had to rename a file in this folder.
  if (!MakeReadOnly(read_only)) {
    GTEST_SKIP() << "no mount namespace here to make a folder read-only";
  }
  const RunResult run = Undo(box, "y\ny\n");
  ::umount2(read_only.c_str(), MNT_DETACH);
  EXPECT_EQ(run.exit_code, 1);
  // The last words are the C library's text for EROFS, in English as LC_ALL is C.UTF-8.
  EXPECT_NE(
      run.output.find("[warning] Warning\n" + read_only + "/a" + kXvid +
                      "\n\n" + kCannotTakeBack + "Read-only file system\n"),
      std::string::npos)
      << run.output;
  // The refusal keeps a back but does not stop the batch: b has its old name again.
  EXPECT_EQ(box.Files(), (Files{"b.avi", "ro/a" + kXvid}));
}

TEST(Undo, NamesWithEveryByteALinuxNameCanHoldGoBackExactly) {
  Sandbox box;
  // Every byte but NUL and '/', spread over names short enough to grow.
  std::vector<std::string> names;
  std::string name;
  // An int, since an unsigned char would wrap from 255 to 0 and the loop would never end.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '/') continue;
    name += static_cast<char>(byte);
    // The 254 bytes left make stems of 90, 90 and 74; the test for 255 saves the short last one.
    // Two renames add 19 bytes each, so the longest name comes to 132 with its extension, well
    // within the 255 Linux allows.
    if (name.size() == 90 || byte == 255) {
      names.push_back(name + ".avi");
      name.clear();
    }
  }
  // One name starts like the option -n and the next holds what looks like a percent escape; both
  // must come back as plain bytes.
  names.push_back("-n.avi");
  names.push_back("%41%.avi");
  for (const std::string& each : names) {
    box.CopyFixture("xvid_64x48.avi", each);
  }
  const Files before = box.Files();
  // Makes sure no two names fell together, as the answers below are counted by names.
  ASSERT_EQ(before.size(), names.size());
  std::string yes;
  for (std::size_t i = 0; i < names.size(); ++i) yes += "y\n";
  ASSERT_EQ(box.Run({box.work()}, yes).exit_code, 0);
  const Files once = box.Files();
  // A second batch over the renamed files, taken back first.
  ASSERT_EQ(box.Run({box.work()}, yes).exit_code, 0);
  // Without its last four bytes, ".avi", kXvid is the part put in before the extension. After two
  // renames a name holds it twice, with ".avi" once at the end.
  for (const std::string& each : box.Files()) {
    EXPECT_EQ(Count(each, kXvid.substr(0, kXvid.size() - 4)), 2u) << each;
  }
  RunResult run = Undo(box, yes);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(box.Files(), once);
  run = Undo(box, yes);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(box.Files(), before);
}

TEST(Undo, ADamagedJournalIsReportedAndWhatCanBeReadStillCounts) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  ASSERT_EQ(box.Run({"a.avi"}, "y\n").exit_code, 0);
  // Two lines, hence the 2 in the warning: one starts with a known word but has the wrong fields,
  // the other is no text at all.
  Append(box.journal(), "rename garbage\n\x01\x02\n");
  const RunResult run = Undo(box, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  // Position 0: the damage is told before the first question.
  EXPECT_EQ(
      run.output.find("[warning] Warning\nThe rename journal is damaged:\n" +
                      box.journal() +
                      "\nLines that could not be read were passed over: "
                      "2\n"),
      0u)
      << run.output;
  EXPECT_EQ(box.Files(), (Files{"a.avi"}));

  // Nothing of ours at all: reported, nothing renamed, status 1.
  box.CopyFixture("xvid_64x48.avi", "b.avi");
  ASSERT_EQ(box.Run({"b.avi"}, "y\n").exit_code, 0);
  // The length is given because the literal starts with a NUL, at which a string made without it
  // would end.
  std::ofstream(box.journal(), std::ios::binary | std::ios::trunc)
      << std::string("\0\xFF not a journal", 16);
  RunResult foreign = Undo(box, "y\n");
  EXPECT_EQ(foreign.exit_code, 1);
  EXPECT_EQ(foreign.output,
            "[warning] Warning\nThe rename journal is damaged:\n" +
                box.journal() + "\nIt is not a journal of this program.\n\n");
  EXPECT_EQ(box.Files(), (Files{"a.avi", "b" + kXvid}));

  // A journal that can't be read at all.
  fs::remove(box.journal());
  // A folder bearing the journal's name cannot be read as a file, even by root. The system's
  // reason after the colon is left unchecked.
  fs::create_directory(box.journal());
  foreign = Undo(box, "y\n");
  EXPECT_EQ(foreign.exit_code, 1);
  EXPECT_NE(foreign.output.find("The rename journal cannot be read:\n" +
                                box.journal() + ": "),
            std::string::npos)
      << foreign.output;
}

TEST(Undo, AJournalThatCannotBeWrittenIsToldOnceBeforeTheFirstRename) {
  const Files asked = {"a.avi", "b.avi"};
  const Files listed = {"-y", "a.avi", "b.avi"};
  struct Case {
    const char* what;
    Files arguments;
    // When asked, the answers are for the first file, the journal and the second file. With -y
    // only the journal is asked about, so one answer does.
    std::string answers;
    Files after;
  } cases[] = {
      {"go on", asked, "y\ny\ny\n", {"a" + kXvid, "b" + kXvid}},
      {"stop", asked, "y\nn\ny\n", {"a.avi", "b.avi"}},
      {"go on with -y", listed, "y\n", {"a" + kXvid, "b" + kXvid}},
      {"stop with -y", listed, "n\n", {"a.avi", "b.avi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    box.CopyFixture("xvid_64x48.avi", "a.avi");
    box.CopyFixture("xvid_64x48.avi", "b.avi");
    // The state folder lies below a file: no journal can be made there.
    box.Write("state-file", "");
    // Takes the place of kEnglish, so LANGUAGE has to be unset here as well.
    const Environment env = {{"LANGUAGE", std::nullopt},
                             {"XDG_STATE_HOME", box.work() + "/state-file"}};
    const RunResult run = box.Run(c.arguments, c.answers, {}, env);
    EXPECT_EQ(run.exit_code, 0);
    // Exactly one, though two files are to be renamed: the answer holds for the rest of the run.
    EXPECT_EQ(Count(run.output, "The rename journal cannot be written:\n" +
                                    box.work() +
                                    "/state-file/kadotag: Not a directory\n"),
              1u)
        << run.output;
    // Asked after the first Yes, before its rename.
    if (c.arguments == asked) {
      EXPECT_LT(run.output.find("Kadotag (1/2)"),
                run.output.find("[question] Rename journal"));
    }
    box.Write("state-file", "");
    Files after = c.after;
    // Sorts behind every a and b name, so the list stays in the order Files() gives.
    after.push_back("state-file");
    EXPECT_EQ(box.Files(), after);
  }
}

// A file system of size bytes mounted on folder for this process and the
// programs it starts, in a mount namespace of their own, until it goes out of
// scope; mounted() is false where the system allows no such namespace.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, std::size_t bytes)
      : folder_(folder) {
    // tmpfs takes its limit as a mount option: 64 << 10 bytes become "size=65536".
    const std::string options = "size=" + std::to_string(bytes);
    // The mounts are made private before the new one is added, or it could show up outside this
    // namespace. The folder must exist already.
    mounted_ =
        ::unshare(CLONE_NEWNS) == 0 &&
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  // Unmounts only what the constructor mounted. MNT_DETACH takes the mount out of the tree at
  // once, even if something still uses it.
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same folder a second time.
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

TEST(Undo, AJournalThatFillsUpAmidABatchIsToldAtTheFirstRecordLost) {
  constexpr int kFiles = 300;
  struct Case {
    const char* what;
    Files options;
    std::string answers;
    bool stopped;
  } cases[] = {
      {"-y, stopped", {"-y"}, "n\n", true},
      {"asked, going on",
       {},
       [] {
         std::string yes;
         // Runs to kFiles inclusive: 300 answers for the files and one more for the question about
         // the journal.
         for (int i = 0; i <= kFiles; ++i) yes += "y\n";
         return yes;
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    fs::create_directories(box.state());
    // Declared after box and so destroyed before it: the mount is gone when the sandbox's folder
    // is cleaned up.
    const SmallFileSystem state(box.state(), 64 << 10);
    if (!state.mounted()) {
      GTEST_SKIP() << "no mount namespace here for a small state folder";
    }
    // Names of 88 bytes grow to 107, so the old and new names of 300 files alone take 58500 bytes.
    // With ids, folders and outcomes added, the records cannot fit in 65536. Counting from 1000
    // keeps all numbers four digits long.
    for (int i = 0; i < kFiles; ++i) {
      box.CopyFixture("xvid_64x48.avi",
                      std::string(80, 'c') + std::to_string(1000 + i) + ".avi");
    }
    const Files before = box.Files();
    Files arguments = c.options;
    arguments.push_back(box.work());
    const RunResult run = box.Run(arguments, c.answers, {}, kEnglish);
    EXPECT_EQ(run.exit_code, 0);
    // Splits the output: the file questions before this point tell how far the journal got.
    const std::size_t asked = run.output.find("[question] Rename journal\n");
    ASSERT_NE(asked, std::string::npos) << run.output.substr(0, 2000);
    EXPECT_EQ(
        Count(run.output, "The rename journal cannot be written:\n" +
                              box.journal() + ": No space left on device\n"),
        1u);
    // Stopped, only what was recorded is renamed; going on, the rest too.
    std::size_t renamed = 0;
    for (const std::string& file : box.Files()) {
      renamed += Count(file, kXvid);
    }
    // When stopped, every rename made was recorded. When going on, the last file asked about
    // before the journal question is the one whose record was lost, hence the 1 taken off: 120
    // questions would mean 119 records.
    const std::size_t recorded =
        c.stopped
            ? renamed
            : Count(run.output.substr(0, asked), "[question] Kadotag (") - 1;
    // Neither none nor all, or the journal would not have filled up in the middle of the batch.
    EXPECT_GT(recorded, 0u);
    EXPECT_LT(recorded, static_cast<std::size_t>(kFiles));
    if (!c.stopped) {
      EXPECT_EQ(renamed, static_cast<std::size_t>(kFiles));
    }

    // The undo can't record itself either: going on, it takes back every
    // rename recorded.
    const RunResult undo = box.Run({"--undo", "-y"}, "y\n", {}, kEnglish);
    EXPECT_EQ(undo.exit_code, 0) << undo.output.substr(0, 2000);
    std::size_t left = 0;
    for (const std::string& file : box.Files()) left += Count(file, kXvid);
    // Renames without a record stay: 300 renamed with 119 recorded would leave 181. When stopped
    // both numbers are equal, so nothing is left.
    EXPECT_EQ(left, renamed - recorded);
    if (c.stopped) {
      EXPECT_EQ(box.Files(), before);
    }
  }
}

TEST(Undo, WhatIsNoJournalOfOursIsNeitherWrittenIntoNorWaitedOn) {
  // In the second case a right header does stand in the file, but behind 4096 NUL bytes; it counts
  // only at the very start.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another program's text", "notes\n"},
      {"NUL bytes a crash left",
       std::string(4096, '\0') + "kadotag rename journal 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    fs::create_directories(box.state() + "/kadotag");
    std::ofstream(box.journal(), std::ios::binary) << c.bytes;
    box.CopyFixture("xvid_64x48.avi", "a.avi");
    // The "n" refuses to go on without a journal, so a.avi must keep its name.
    const RunResult run = box.Run({"-y", "a.avi"}, "n\n", {}, kEnglish);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(Count(run.output, "The rename journal cannot be written:\n" +
                                    box.journal() +
                                    "\nIt is not a journal of this program.\n"),
              1u)
        << run.output;
    EXPECT_EQ(box.Files(), (Files{"a.avi"}));
    // Byte for byte what was there before: nothing appended, cut or replaced.
    EXPECT_EQ(ReadFile(box.journal()), c.bytes);
  }

  // A FIFO in its place is reported, not waited on for a writer.
  Sandbox box;
  fs::create_directories(box.state() + "/kadotag");
  // Opening a FIFO in the plain way blocks until the other end is opened. A program stuck there
  // would be killed by Run after 60 s and give -2 instead of the status expected.
  ASSERT_EQ(::mkfifo(box.journal().c_str(), 0600), 0);
  const RunResult undo = Undo(box, "y\n");
  EXPECT_EQ(undo.exit_code, 1);
  EXPECT_EQ(undo.output,
            "[warning] Warning\nThe rename journal cannot be read:\n" +
                box.journal() + ": Invalid argument\n\n");
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  // The same FIFO again, this time met by a run that wants to record a rename.
  const RunResult run = box.Run({"-y", "a.avi"}, "n\n", {}, kEnglish);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("The rename journal cannot be written:\n" +
                            box.journal() + ": Invalid argument\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(box.Files(), (Files{"a.avi"}));
}

// The one rename that can be taken back stands at the very start of the journal, so the undo has
// to get past everything appended after it.
TEST(Undo, AJournalOfAnySizeIsReadToTheBatchItTakesBack) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  ASSERT_EQ(box.Run({"-y", "a.avi"}).exit_code, 0);
  // Past 64 MiB of later batches, every rename of which failed.
  Append(box.journal(), GoneBatches(65 << 20, "failed", 100, 200));
  // No answers are given: with -y the undo must not need any.
  const RunResult run = box.Run({"--undo", "-y"}, {}, {}, kEnglish);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(box.Files(), (Files{"a.avi"}));
}

TEST(Undo, ARewriteLeftByAKilledRunIsRemovedByTheNextRun) {
  Sandbox box;
  const std::string folder = box.state() + "/kadotag";
  fs::create_directories(folder);
  // The child is there only to lend its process id. Until waitpid has reaped it the id would still
  // belong to a zombie and could pass for a running process.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string stale = folder + "/journal.new." + std::to_string(ended);
  // This test's own process stands for a run still rewriting.
  const std::string running =
      folder + "/journal.new." + std::to_string(::getpid());
  std::ofstream(stale) << "kadotag rename journal 1\n";
  std::ofstream(running) << "kadotag rename journal 1\n";
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  // A plain renaming run does the clearing. It tells the two files apart by the process id at the
  // end of their names, as their contents are the same.
  ASSERT_EQ(box.Run({"-y", "a.avi"}).exit_code, 0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(running));
}

TEST(Undo, EmptyOrRelativeStateHomeFallsBackToTheHomeFolder) {
  for (const char* value : {"", "relative/state"}) {
    SCOPED_TRACE(value);
    Sandbox box;
    box.CopyFixture("xvid_64x48.avi", "a.avi");
    // An empty string is still a value, so the variable is set to nothing and not unset as
    // std::nullopt would do.
    const Environment env = {{"XDG_STATE_HOME", std::string(value)},
                             {"HOME", box.root() + "/home"}};
    ASSERT_EQ(box.Run({"a.avi"}, "y\n", {}, env).exit_code, 0);
    EXPECT_TRUE(
        fs::is_regular_file(box.root() + "/home/.local/state/kadotag/journal"));
    // Runs start in work(), so a relative path taken at its word would have shown up there.
    EXPECT_FALSE(fs::exists(box.work() + "/relative"));
    // Needs the same env, or it would look for the journal in state(). LANGUAGE is still ja here,
    // so only the status and the files are checked.
    EXPECT_EQ(Undo(box, "y\n", env).exit_code, 0);
    EXPECT_EQ(box.Files(), (Files{"a.avi"}));
  }
}

TEST(Undo, AJournalPastItsBoundKeepsItsNewestBatchesWhole) {
  Sandbox box;
  fs::create_directories(box.state() + "/kadotag");
  // Some 3 MiB of old batches, each of one rename.
  std::string old = "kadotag rename journal 1\n";
  // Stops at the first whole batch that reaches 3145728 bytes; ids and file names count up from 0
  // together.
  for (int i = 0; old.size() < (3u << 20); ++i) {
    const std::string id = "1000." + std::to_string(i) + ".1";
    old += "batch " + id + " 1000\nrename " + id + " 1 1000 1 1 0 /gone/ old" +
           std::to_string(i) + ".avi new" + std::to_string(i) + ".avi\ndone " +
           id + " 1\n";
  }
  std::ofstream(box.journal(), std::ios::binary) << old;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  ASSERT_EQ(box.Run({"a.avi"}, "y\n").exit_code, 0);

  const std::string now = ReadFile(box.journal());
  // The run cut the journal from 3 MiB to under 1 MiB, yet kept more than 256 KiB of it: trimmed,
  // not started afresh.
  EXPECT_LT(now.size(), 1u << 20);
  EXPECT_GT(now.size(), 1u << 18);
  // rfind from position 0 matches only at the start. The header is followed straight by a batch
  // line, and one of the old batches at that.
  EXPECT_EQ(now.rfind("kadotag rename journal 1\nbatch 1000.", 0), 0u);
  // Batches are dropped whole, oldest first.
  EXPECT_EQ(Count(now, "\nbatch "), Count(now, "\ndone "));
  // Number 0 was the oldest, so it has to be among those dropped.
  EXPECT_EQ(now.find("\nbatch 1000.0.1 "), std::string::npos);
  // Numbers start at 0, so the newest old batch bears the count less one: of 3 batches it would be
  // new2.avi.
  EXPECT_NE(
      now.find(" new" + std::to_string(Count(old, "\nbatch ") - 1) + ".avi\n"),
      std::string::npos);
  // The batch recorded by the run that did the trimming is whole too and is the first to be taken
  // back.
  EXPECT_EQ(Undo(box, "y\n").exit_code, 0);
  EXPECT_EQ(box.Files(), (Files{"a.avi"}));
}

TEST(Undo, RenamesOfTheWholeListAreRecordedAndYesTakesThemAllBack) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  box.CopyFixture("xvid_64x48.avi", "b.avi");
  ASSERT_EQ(box.Run({"-y", box.work()}, {}).exit_code, 0);
  ASSERT_EQ(box.Files(), (Files{"a" + kXvid, "b" + kXvid}));

  const RunResult run = box.Run({"--undo", "-y"}, {}, {}, kEnglish);
  EXPECT_EQ(run.exit_code, 0);
  // With -y no question is put for either file; the tally on standard error is what tells the
  // result.
  EXPECT_EQ(Count(run.output, "Kadotag - Undo ("), 0u) << run.output;
  EXPECT_EQ(run.error, "kadotag: 2 taken back, 0 left, 0 failed\n");
  EXPECT_EQ(box.Files(), (Files{"a.avi", "b.avi"}));

  // A dry run renames nothing, so it records nothing to take back.
  ASSERT_EQ(box.Run({"-n", box.work()}, {}).exit_code, 0);
  // A dry run of the undo is refused with status 2, the one also given for a path after --undo,
  // while 1 stands for an undo that failed.
  EXPECT_EQ(box.Run({"--undo", "-n"}, {}, {}, kEnglish).exit_code, 2);
  // Had the dry run been recorded, its batch would be offered here.
  EXPECT_EQ(Undo(box, "y\n").output,
            "[information] Kadotag - Undo\n" + kNothingToUndo + "\n\n");
}

TEST(Undo, UndoTakesNoPathsAndTheHelpTellsWhereTheJournalLies) {
  Sandbox box;
  RunResult run = box.Run({"--undo", "a.avi"}, {}, {}, kEnglish);
  // Refused on the arguments alone: no a.avi exists in this sandbox, and the message does not
  // complain of that.
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.error,
            "kadotag: --undo takes no file or folder: 'a.avi'\n"
            "Try 'kadotag --help' for more information.\n");
  run = box.Run({"--help"}, {}, {}, kEnglish);
  // The path shown follows XDG_STATE_HOME as the sandbox set it, and no journal has been made yet.
  EXPECT_NE(run.output.find("Rename journal: " + box.journal() + "\n"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace kadotag::e2e
