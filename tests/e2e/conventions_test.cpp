// The ways of a Linux program: options, exit statuses, paths that name
// nothing, the user's own codec table, the user's language.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/boxes.h"
#include "tests/e2e/sandbox.h"

namespace kadotag::e2e {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

// The fixture's new name from the tag onwards, extension included: a.avi becomes "a" + kXvid.
const std::string kXvid = "(64x48 XviD MPEG-4).avi";

bool StartsWith(const std::string& text, const std::string& start) {
  // compare clamps the length, so a shorter text is merely unequal. An empty start matches any
  // text, so a case with an empty output_start checks nothing about standard output.
  return text.compare(0, start.size(), start) == 0;
}

// The cases share one sandbox and run in order, so each must leave the files in the state the next
// one expects.
TEST(Conventions, OptionsExitStatusesAndPathsThatNameNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    // One line for each question expected; "c" answers for the rest of the batch too, as the
    // cancelled case shows with one answer for two files and both skipped.
    std::string answers;
    // 0 also covers skipped and cancelled files, 1 means that some path was missing or failed even
    // if others were renamed, and 2 is a usage error.
    int exit_code;
    std::string output_start;  // what standard output begins with
    // Compared exactly, so it also holds how names are printed: the escape byte in "bad\x1b[1m"
    // must come out as the visible characters \x1B.
    std::string error;         // the whole of standard error
    // Compared as an ordered list, so the names must stand in the order Files() gives, with "-n"
    // before "a".
    Files files;               // the names below work() afterwards
  } cases[] = {
      {"help",
       {"--help"},
       "",
       0,
       "使い方: kadotag [オプション]...",
       "",
       {"a.avi", "junk.avi"}},
      {"short help after a path",
       {"a.avi", "-h"},
       "",
       0,
       "使い方: kadotag [オプション]...",
       "",
       {"a.avi", "junk.avi"}},
      {"version",
       {"--version"},
       "",
       0,
       "kadotag 1.00\n",
       "",
       {"a.avi", "junk.avi"}},
      {"unknown option, even after a path",
       {"a.avi", "-x"},
       "y\n",
       2,
       "",
       "kadotag: '-x' は認識できないオプションです\n"
       "詳しくは 'kadotag --help' を実行してください。\n",
       {"a.avi", "junk.avi"}},
      {"a lone dash",
       {"-"},
       "",
       2,
       "",
       "kadotag: '-' は認識できないオプションです\n"
       "詳しくは 'kadotag --help' を実行してください。\n",
       {"a.avi", "junk.avi"}},
      {"nothing after the end of options",
       {"--"},
       "",
       0,
       "[information] Kadotag - バージョン情報\n",
       "",
       {"a.avi", "junk.avi"}},
      {"a name with a dash after --",
       {"--", "-n.avi", "a.avi"},
       "y\ny\n",
       0,
       "[question] Kadotag (1/2)\n",
       "kadotag: リネーム 2 件、スキップ 0 件、失敗 0 件\n",
       {"-n" + kXvid, "a" + kXvid, "junk.avi"}},
      {"a name with a dash spelled ./",
       {"./-n.avi"},
       "y\n",
       0,
       "[question] Kadotag (1/1)\n",
       "kadotag: リネーム 1 件、スキップ 0 件、失敗 0 件\n",
       {"-n" + kXvid, "a.avi", "junk.avi"}},
      {"cancelled",
       {"a.avi", "./-n.avi"},
       "c\n",
       0,
       "[question] Kadotag (1/2)\n",
       "kadotag: リネーム 0 件、スキップ 2 件、失敗 0 件\n",
       {"-n.avi", "a.avi", "junk.avi"}},
      {"a path that names nothing, and the batch goes on",
       {"gone.avi", "a.avi", "bad\x1b[1m"},
       "y\n",
       1,
       "[question] Kadotag (1/1)\n",
       "kadotag: gone.avi: そのようなファイルやディレクトリはありません\n"
       "kadotag: bad\\x1B[1m: そのようなファイルやディレクトリはありません\n"
       "kadotag: リネーム 1 件、スキップ 0 件、失敗 0 件\n",
       {"-n.avi", "a" + kXvid, "junk.avi"}},
      {"a file that can't be opened",
       {"junk.avi", "a.avi"},
       "n\n",
       1,
       "[question] Kadotag (1/2)\n",
       "kadotag: リネーム 0 件、スキップ 1 件、失敗 1 件\n",
       {"-n.avi", "a.avi", "junk.avi"}},
      {"a path below a file",
       {"a.avi/x.avi"},
       "",
       1,
       "",
       "kadotag: a.avi/x.avi: そのようなファイルやディレクトリはありません\n",
       {"-n.avi", "a.avi", "junk.avi"}},
  };
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  // Has a video's name but not its content, so it is listed in a batch and then counted as failed.
  box.Write("junk.avi", "not a video");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file with a dash is made when the first case that lists it comes up, and stays from then
    // on. The earlier cases expect a folder without it.
    if (!fs::exists(box.work() + "/-n.avi") && c.files[0][0] == '-') {
      box.CopyFixture("xvid_64x48.avi", "-n.avi");
    }
    const RunResult run = box.Run(c.arguments, c.answers);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_TRUE(StartsWith(run.output, c.output_start)) << run.output;
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(box.Files(), c.files);
    // Each case starts from the plain names again.
    for (const char* name : {"a", "-n"}) {
      // Without this a later case would find "a(64x48 XviD MPEG-4).avi" where it names a.avi.
      const std::string renamed = box.work() + "/" + name + kXvid;
      if (fs::exists(renamed)) {
        fs::rename(renamed, box.work() + "/" + name + ".avi");
      }
    }
  }
}

TEST(Conventions, RenameFailuresAndTheCodecTableDecideTheExitStatus) {
  {
    Sandbox box;
    box.CopyFixture("xvid_64x48.avi", "a.avi");
    // The new name is already in use, so the rename fails although the user agreed to it.
    box.Write("a" + kXvid, "in the way");
    const RunResult run = box.Run({"a.avi"}, "y\n");
    EXPECT_EQ(run.exit_code, 1);
    // The system's reason comes last.
    EXPECT_NE(run.output.find("[warning] 警告\n" + box.work() +
                              "/a.avi\n\nリネームが出来ませんでした。\n"
                              "ファイルが存在します\n\n"),
              std::string::npos)
        << run.output;
  }
  // Missing, or there but no table to read.
  for (const bool there : {false, true}) {
    Sandbox box;
    // The file has to go first in both rounds: create_directory would not replace it.
    fs::remove(box.codec_table());
    // A folder exists at the path but cannot be read as a table, which leads to the other of the
    // two messages.
    if (there) fs::create_directory(box.codec_table());
    box.CopyFixture("xvid_64x48.avi", "a.avi");
    const RunResult run = box.Run({"a.avi"}, "y\n");
    EXPECT_EQ(run.exit_code, 2);
    // Both places are listed in either case, the user's before the program's.
    EXPECT_EQ(run.output,
              std::string("[error] エラー\n") +
                  (there ? "Codec.txtを読み込めません。終了します。\n\n"
                         : "Codec.txtが見つかりません。終了します。\n\n") +
                  "探した場所：\n" + box.user_codec_table() + "\n" +
                  box.codec_table() + "\n\n");
    // The "y" was never used: without a table the run ends before anything is renamed.
    EXPECT_EQ(box.Files(), (Files{"a.avi"}));
  }
}

// The steps build on each other: the name given by one run is the input of the next, and the
// tables written earlier stay in place.
TEST(Conventions, TheUsersOwnTableComesFirstAndIsNamed) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  // Beside the program, until the user has a table of their own.
  RunResult run = box.Run({"--help"});
  EXPECT_NE(run.output.find("使用中のCodecテーブル: " + box.codec_table()),
            std::string::npos)
      << run.output;

  // The table gives XVID a word of its own, so the new name tells which table was read. The path
  // leads out of work(), so the table does not turn up in Files().
  box.Write("../config/kadotag/codec.txt", "XVID\tmine\n");
  run = box.Run({"a.avi"}, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(box.Files(), (Files{"a(64x48 mine).avi"}));
  // With no argument the program shows its version box, which names the table in use.
  run = box.Run({});
  EXPECT_NE(run.output.find("Codecテーブル：" + box.user_codec_table()),
            std::string::npos)
      << run.output;

  // XDG_CONFIG_HOME unset: the table in ~/.config.
  box.Write("../home/.config/kadotag/codec.txt", "XVID\thome\n");
  // The table reading "mine" still exists, so "home" in the new name proves that the unset
  // variable made the program look in ~/.config. The tag already there is a different one, so the
  // new tag is added behind it.
  run = box.Run(
      {"a(64x48 mine).avi"}, "y\n", {},
      {{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", box.root() + "/home"}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(box.Files(), (Files{"a(64x48 mine)(64x48 home).avi"}));

  // A table of the user's that can't be read is an error, not a reason to
  // take the other one.
  fs::remove(box.user_codec_table());
  // The program's own table is still there, so falling back to it would show as a rename and an
  // exit status of 0.
  fs::create_directory(box.user_codec_table());
  run = box.Run({box.work()}, "y\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(StartsWith(run.output,
                         "[error] エラー\n"
                         "Codec.txtを読み込めません。終了します。\n"))
      << run.output;
  EXPECT_EQ(box.Files(), (Files{"a(64x48 mine)(64x48 home).avi"}));
}

// The terminal program has no about box and needs no display; its help
// says what it does instead.
TEST(Conventions, HelpSpeaksOfTheTerminalProgramOnly) {
  Sandbox box;
  // The sentences looked for below are English, so this run overrides the sandbox's Japanese.
  const RunResult run =
      box.Run({"--help"}, "", {}, {{"LANGUAGE", "en"}, {"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("\nWith no argument, shows the version and how to "
                            "use it.\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\n  2  usage error, missing or unreadable codec "
                            "table\n"),
            std::string::npos)
      << run.output;
  // These hold only for the English text; in another language they would pass without checking
  // anything.
  EXPECT_EQ(run.output.find("about box"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("display"), std::string::npos) << run.output;
}

TEST(Conventions, EverySpellingOfOneAbsolutePathIsOfferedOnce) {
  Sandbox box;
  const std::string w = box.work();
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  // The system resolves "sub/..", so the folder has to exist for those spellings to lead anywhere.
  box.MakeFolder("sub");
  // Three spellings of the file and three of its folder. The second "y" is spare: a file offered
  // twice would get an answer and show in the count of prompts.
  const RunResult run =
      box.Run({w + "//a.avi", w + "/./a.avi", w + "/sub/../a.avi", w + "/", w,
               w + "/sub/..//"},
              "y\ny\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Count(run.output, kQuestionPrompt), 1u) << run.output;
  EXPECT_NE(run.output.find("Kadotag (1/1)\n" + w + "/a.avi\n"),
            std::string::npos);
  // The empty folder sub is not among the names Files() gives.
  EXPECT_EQ(box.Files(), (Files{"a" + kXvid}));
}

TEST(Conventions, DotDotAfterALinkLeadsWhereTheSystemSays) {
  Sandbox box;
  // home/link/.. is mnt, not home; home/real.avi is a decoy.
  box.CopyFixture("xvid_64x48.avi", "mnt/real.avi");
  // Dropping "link/.." from the text alone would turn home/link/../real.avi into this file.
  box.CopyFixture("xvid_64x48.avi", "home/real.avi");
  box.MakeFolder("mnt/x");
  // A link's target is taken from the folder the link is in, so from home/ this leads to mnt/x,
  // whose parent is mnt.
  fs::create_directory_symlink("../mnt/x", box.work() + "/home/link");
  // Named, and found again in its folder named the same way: offered once.
  const RunResult run =
      box.Run({"home/link/../real.avi", "home/link/.."}, "y\ny\n");
  EXPECT_EQ(run.exit_code, 0) << run.error;
  EXPECT_EQ(Count(run.output, kQuestionPrompt), 1u) << run.output;
  // The path is shown with "link/.." still in it, since shortening it would name the decoy.
  EXPECT_NE(run.output.find("Kadotag (1/1)\n" + box.work() +
                            "/home/link/../real.avi\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(box.Files(),
            (Files{"home/link", "home/real.avi", "mnt/real" + kXvid}));
}

TEST(Conventions, RelativePathsNameNothingWhenTheCurrentFolderIsGone) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  // The program starts in a folder that is removed under it; its absolute
  // path minus the leading "/" would name a.avi if taken from "/".
  const std::string program = box.program();
  // The real program moves aside so that the script below can take its place and be started by Run
  // in the usual way.
  fs::rename(program, program + ".real");
  // The script enters the folder given as its first argument, removes it, drops that argument and
  // becomes the real program. "exec -a" keeps the name kadotag instead of the one ending in
  // ".real".
  box.Write("../bin/kadotag",
            "#!/bin/bash\ncd \"$1\" && rmdir \"$1\" && shift &&\n"
            "exec -a kadotag \"$0.real\" \"$@\"\n");
  // A newly written file is not executable, and the script has to be started as a program.
  fs::permissions(program, fs::perms::owner_all);
  const std::string gone = box.MakeFolder("gone");
  // For a work folder /tmp/s/work this gives "tmp/s/work/a.avi".
  const std::string from_root = box.work().substr(1) + "/a.avi";
  // The script uses up the first argument, so the program itself sees only from_root and ".".
  const RunResult run = box.Run({gone, from_root, "."}, "y\ny\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error,
            "kadotag: " + from_root +
                ": そのようなファイルやディレクトリはありません\n"
                "kadotag: .: そのようなファイルやディレクトリはありません\n");
  EXPECT_EQ(box.Files(), (Files{"a.avi"}));
}

bool LocaleInstalled(const char* name) {
  // newlocale returns null for a locale that is not installed, and unlike setlocale it leaves the
  // locale of the test process alone.
  const locale_t locale = ::newlocale(LC_ALL_MASK, name, nullptr);
  if (locale == nullptr) return false;
  ::freelocale(locale);
  return true;
}

// Each case runs the same batch and compares both streams in full. Nothing is ever renamed, so the
// cases can share one sandbox.
TEST(Conventions, TextsAreJapaneseWhereTheLocaleSaysSoElseEnglish) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  box.Write("junk.avi", "not a video");
  box.CopyFixture("xvid_64x48.avi", "z.avi");
  const std::string w = box.work();
  // Builds a whole question box with its answered prompt. The total is fixed at 3 because gone.avi
  // is reported on standard error and not counted among the files.
  const auto question =
      [&](const std::string& name, int position, const std::string& information,
          const std::string& question, const std::string& prompt) {
        return "[question] Kadotag (" + std::to_string(position) + "/3)\n" + w +
               "/" + name + ".avi\n\n" + information + "\n\n" + name +
               "(64x48 XviD MPEG-4).avi\n\n" + question + "\n" + prompt + "\n";
      };
  const std::string information_en =
      "Frame size: 64 x 48 / Codec: XVID (XviD MPEG-4)";
  const std::string question_en = "Rename the file to the name above?";
  const std::string prompt_en = "(y)es / (n)o / (c)ancel [n]: ";
  // The files come in the order of their names, not of the arguments: a is 1, junk is 2 and gets a
  // warning instead of a question, z is 3.
  const std::string english =
      question("a", 1, information_en, question_en, prompt_en) +
      "[warning] Warning\n" + w +
      "/junk.avi\n\nThe file cannot be opened.\nIt may not be a video "
      "file.\n\n" +
      question("z", 3, information_en, question_en, prompt_en) +
      "[warning] Report\nProcessing was stopped.\n\n";
  const std::string english_error =
      "kadotag: gone.avi: No such file or directory\n"
      "kadotag: 0 renamed, 2 skipped, 1 failed\n";
  const std::string information_ja =
      "画面サイズ：64 x 48 ／ Codec：XVID (XviD MPEG-4)";
  const std::string question_ja = "上記のファイル名に、リネームしますか？";
  // kQuestionPrompt is the prompt in the sandbox's own language, so it serves here, while the
  // English one is spelled out above.
  const std::string japanese =
      question("a", 1, information_ja, question_ja, kQuestionPrompt) +
      "[warning] 警告\n" + w +
      "/junk.avi\n\nファイルを開くことが出来ません。\n"
      "動画ファイルではない可能性があります。\n\n" +
      question("z", 3, information_ja, question_ja, kQuestionPrompt) +
      "[warning] 報告\n処理を中止しました。\n\n";
  const std::string japanese_error =
      "kadotag: gone.avi: そのようなファイルやディレクトリはありません\n"
      "kadotag: リネーム 0 件、スキップ 2 件、失敗 1 件\n";

  const bool ja_installed = LocaleInstalled("ja_JP.UTF-8");
  const std::nullopt_t unset = std::nullopt;
  struct Case {
    Environment env;
    bool japanese;
    // Set where Japanese has to come from the ja_JP locale itself. The cases with LANGUAGE use
    // C.UTF-8 and do without it, and where ja_JP is overridden by another variable it makes no
    // difference whether it is installed.
    bool needs_ja_locale;
  } cases[] = {
      {{}, false, false},
      {{{"LANGUAGE", "ja"}, {"LC_ALL", "C.UTF-8"}}, true, false},
      {{{"LANGUAGE", "fr:ja"}, {"LC_ALL", "C.UTF-8"}}, true, false},
      {{{"LANGUAGE", "fr"}, {"LC_ALL", "C.UTF-8"}}, false, false},
      // LANGUAGE counts only where the locale is not C.
      {{{"LANGUAGE", "ja"}, {"LC_ALL", "C"}}, false, false},
      {{{"LANG", "ja_JP.UTF-8"}}, true, true},
      {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "C.UTF-8"}}, true, true},
      // LC_ALL before LC_MESSAGES before LANG.
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, false, false},
      {{{"LC_MESSAGES", "C.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, false, false},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [name, value] : c.env) {
      trace += name + "=" + value.value_or("(unset)") + " ";
    }
    SCOPED_TRACE(trace);
    if (c.needs_ja_locale && !ja_installed) {
      // A missing locale fails the test instead of skipping it, but the remaining cases still run.
      ADD_FAILURE() << "the ja_JP.UTF-8 locale is missing (scripts/setup "
                       "makes it)";
      continue;
    }
    // Only what the case sets counts, not the tester's own locale.
    Environment env{{"LANGUAGE", unset},
                    {"LC_ALL", unset},
                    {"LC_MESSAGES", unset},
                    {"LANG", unset}};
    // The case's settings come after the unset entries and must win over them: with LANGUAGE=ja
    // the list holds LANGUAGE twice, first unset, then "ja".
    env.insert(env.end(), c.env.begin(), c.env.end());
    // "n" skips a.avi and "c" stops at z.avi, which makes 2 skipped; junk.avi is the 1 failed. The
    // missing gone.avi is in none of the three counts.
    const RunResult run =
        box.Run({"gone.avi", "junk.avi", "a.avi", "z.avi"}, "n\nc\n", {}, env);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, c.japanese ? japanese : english);
    EXPECT_EQ(run.error, c.japanese ? japanese_error : english_error);
  }
}

// The reason is the one the system gave when the path was looked up; where
// nothing stands at the path, or a file stands for a folder on the way, it
// is "No such file or directory".
TEST(Conventions, AMissingPathIsReportedWithTheSystemsReason) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "a.avi");
  // The link points to itself, so following it never ends and the system gives up with its own
  // reason, which must not be replaced by the usual one.
  fs::create_symlink("loop", box.work() + "/loop");
  const RunResult run = box.Run({"loop/x.avi", "a.avi/x", "gone/"}, "", {},
                                {{"LANGUAGE", "en"}, {"LC_ALL", "C.UTF-8"}});
  EXPECT_EQ(run.exit_code, 1);
  // The paths are repeated as they were typed, down to the slash after "gone".
  EXPECT_EQ(run.error,
            "kadotag: loop/x.avi: Too many levels of symbolic links\n"
            "kadotag: a.avi/x: No such file or directory\n"
            "kadotag: gone/: No such file or directory\n");
}

TEST(Conventions, CataloguesAreLookedForBesideTheProgramNotInTheCurrentOne) {
  Sandbox box;
  // With a catalogue installed there, the Japanese text could appear even though the sandbox's own
  // was moved away.
  if (fs::exists("/usr/share/locale/ja/LC_MESSAGES/kadotag.mo")) {
    GTEST_SKIP() << "an installed catalogue would answer for the missing one";
  }
  // A copy of the program without its locale/ folder, run where one lies.
  fs::rename(box.root() + "/bin/locale", box.work() + "/locale");
  const RunResult run = box.Run({"gone"});
  // English although the sandbox asks for Japanese: a sentence without a catalogue comes out as
  // the text it is looked up by. Japanese here would mean that the folder in work() was used.
  EXPECT_EQ(run.error, "kadotag: gone: No such file or directory\n");
}

}  // namespace
}  // namespace kadotag::e2e
