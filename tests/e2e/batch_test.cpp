// The whole program run as a user runs it: dialogs on the terminal, answers
// on standard input, names on disk checked afterwards.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kadotag_error.h"
#include "tests/e2e/boxes.h"
#include "tests/e2e/sandbox.h"

namespace kadotag::e2e {
namespace {

using Files = std::vector<std::string>;

// The table is removed first, yet the box still comes with exit code 0 and only marks the table's
// path as not found. The raw output is compared whole, so no question or further box may follow
// it.
TEST(Batch, NoArgumentShowsOnlyTheAboutBoxEvenWithoutCodecTable) {
  Sandbox box;
  std::filesystem::remove(box.codec_table());
  const RunResult run = box.Run({});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            "[information] Kadotag - バージョン情報\n"
            "Kadotag - 画面サイズとCodec名をファイル名に追加\n\n"
            "Version 1.00 (2002.05.19)\n\n"
            "Author: Kadotag Project\n"
            "URL   : https://kadotag.example.org/\n"
            "e-mail: kadotag@example.org\n\n"
            "【使い方】\n"
            "kadotag ファイルまたはフォルダ...\n"
            "動画ファイルかフォルダを指定してください。\n"
            "フォルダの場合は、サブフォルダもまとめて動画ファイルを探します。\n"
            "Codecテーブル：" +
                box.codec_table() + " （見つかりません）\n\n");
}

// Both places where the table is looked for, the user's and the one beside the program, are empty
// here. The codec.txt in the work folder must not stand in for them, and the waiting "y" must not
// rename clip.avi.
TEST(Batch, MissingCodecTableBesideProgramEndsBeforeAnyArgument) {
  Sandbox box;
  std::filesystem::remove(box.codec_table());
  box.Write("codec.txt", "XVID\tfrom the current folder\n");
  box.CopyFixture("xvid_64x48.avi", "clip.avi");
  const RunResult run = box.Run({box.work()}, "y\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(Shown(run.output),
            CodecTableError({box.user_codec_table(), box.codec_table()}));
  EXPECT_EQ(box.Files(), (Files{"clip.avi", "codec.txt"}));
}

TEST(Batch, FolderIsWalkedInCaseInsensitiveOrderAndYesRenames) {
  Sandbox box;
  box.CopyFixtures({{"xvid_64x48.avi", "b.avi"},
                    {"mjpeg_48x32.avi", "A.AVI"},
                    {"pal8_32x24.avi", "sub/deeper/c.Avi"},
                    {"xvid_64x48.avi", "sub/not-a-match.avi.bak"}});
  // Neither this file nor the .avi.bak one may be offered, so the questions below count to 3, not
  // 5.
  box.Write("sub/notes.txt", "x");

  const RunResult run = box.Run({box.work()}, "y\ny\ny\n");
  EXPECT_EQ(run.exit_code, 0);
  const std::string w = box.work();
  // The files of the folder itself come before those of its subfolders. The extensions .AVI and
  // .Avi are both matched, and both become .avi in the proposed name.
  EXPECT_EQ(Shown(run.output),
            Asked(w + "/A.AVI", 1, 3, "A(48x32 Motion JPEG).avi") +
                Asked(w + "/b.avi", 2, 3, "b(64x48 XviD MPEG-4).avi") +
                Asked(w + "/sub/deeper/c.Avi", 3, 3,
                      "c(32x24 Uncompressed RGB).avi"));
  EXPECT_EQ(box.Files(),
            (Files{"A(48x32 Motion JPEG).avi", "b(64x48 XviD MPEG-4).avi",
                   "sub/deeper/c(32x24 Uncompressed RGB).avi",
                   "sub/not-a-match.avi.bak", "sub/notes.txt"}));
}

// Six arguments come down to two files and one missing path: each file is given by its full path,
// by a relative one and through its folder. The questions follow the list's order, a before b,
// although b was named first.
TEST(Batch, ArgumentsAreOrderedDeduplicatedAndAnyExtensionIsOffered) {
  Sandbox box;
  const std::string b = box.CopyFixture("xvid_64x48.avi", "b.avi");
  const std::string a = box.CopyFixture("xvid_64x48.avi", "a.mpg");
  // Named twice, once relative to the current folder, and inside the folder.
  const RunResult run = box.Run(
      {b, "nothing-here.avi", "./a.mpg", a, box.work() + "/", "b.avi"}, "\n\n");
  // The missing argument alone makes the exit code 1; the other files are still asked about.
  EXPECT_EQ(run.exit_code, 1);
  // The two empty answers take the default, no, so both files count as skipped. The missing path
  // has its own line and is not among the failures: 0 renamed, 2 skipped, 0 failed.
  EXPECT_EQ(Kinds(run.error),
            MissingPath("nothing-here.avi") + SummaryLine(0, 2, 0));
  // a.mpg holds AVI data, so its proposed name ends in .avi.
  EXPECT_EQ(Shown(run.output), Asked(a, 1, 2, "a(64x48 XviD MPEG-4).avi") +
                                   Asked(b, 2, 2, "b(64x48 XviD MPEG-4).avi"));
  EXPECT_EQ(box.Files(), (Files{"a.mpg", "b.avi"}));
}

TEST(Batch, CancelStopsTheBatchAndKeepsEarlierRenames) {
  Sandbox box;
  for (const char* name : {"1.avi", "2.avi", "3.avi"}) {
    box.CopyFixture("xvid_64x48.avi", name);
  }
  // A capital Y is a yes. The "c" answers the second box, so the last "y" must stay without
  // effect.
  const RunResult run = box.Run({box.work()}, "Y\nc\ny\n");
  // Cancelling is a normal end, not a failure.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("Kadotag (2/3)"), std::string::npos);
  EXPECT_EQ(run.output.find("Kadotag (3/3)"), std::string::npos);
  const std::string shown = Shown(run.output);
  // Only the tail is compared: the notice that the batch stopped has to be the last thing shown,
  // after the two questions.
  EXPECT_EQ(shown.substr(shown.size() - Stopped().size()), Stopped());
  EXPECT_EQ(box.Files(), (Files{"1(64x48 XviD MPEG-4).avi", "2.avi", "3.avi"}));
}

TEST(Batch, UnclearAnswersAskAgainAndEndOfInputMeansNo) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "1.avi");
  box.CopyFixture("xvid_64x48.avi", "2.avi");
  // "maybe" is no answer, so the first box asks again, and "no" written out counts as n. That
  // leaves no input for 2.avi.
  const RunResult run = box.Run({box.work()}, "maybe\nno\n");
  EXPECT_EQ(run.exit_code, 0);
  // Two prompts for the first box, one failed read for the second.
  EXPECT_EQ(Count(run.output, kQuestionPrompt), 3u);
  EXPECT_EQ(box.Files(), (Files{"1.avi", "2.avi"}));
}

// The audio-only file and the junk file get a warning in place of a question, so the single "y"
// goes to c.avi. That file has its audio stream first, and its video stream must be found all the
// same.
TEST(Batch, FilesThatAreNoVideoBringTheOpenWarningAndTheBatchGoesOn) {
  Sandbox box;
  const std::string audio = box.CopyFixture("audio_only.avi", "a.avi");
  const std::string junk = box.CopyFixture("not_video.avi", "b.avi");
  box.CopyFixture("audio_first_16x16.avi", "c.avi");
  const RunResult run = box.Run({box.work()}, "y\n");
  EXPECT_EQ(run.exit_code, 1);
  const std::string warnings = WarnedAbout(audio) + WarnedAbout(junk);
  // Compared as a prefix because the question about c.avi follows the two warnings.
  EXPECT_EQ(Shown(run.output).substr(0, warnings.size()), warnings);
  EXPECT_EQ(box.Files(), (Files{"a.avi", "b.avi", "c(16x16 DivX 5).avi"}));
}

// Both answers are yes and both renames must be refused with file_exists, whether a file or a
// folder holds the new name. The batch goes on after the first refusal, as the second warning
// shows.
TEST(Batch, RenameNeverReplacesAFileOrFolderOfTheNewName) {
  Sandbox box;
  const std::string clip = box.CopyFixture("xvid_64x48.avi", "clip.avi");
  box.Write("clip(64x48 XviD MPEG-4).avi", "already here");
  const std::string other = box.CopyFixture("xvid_64x48.avi", "other.avi");
  box.MakeFolder("other(64x48 XviD MPEG-4).avi");
  const RunResult run = box.Run({box.work()}, "y\ny\n");
  EXPECT_EQ(run.exit_code, 1);
  for (const std::string& path : {clip, other}) {
    EXPECT_NE(Shown(run.output)
                  .find(WarnedAbout(
                      path, std::make_error_code(std::errc::file_exists))),
              std::string::npos)
        << path << run.output;
  }
  // The list of names can't tell whether the bytes were replaced, so the content is read as well.
  EXPECT_EQ(ReadFile(box.work() + "/clip(64x48 XviD MPEG-4).avi"),
            "already here");
  // Files() holds files only, so the folder with the new name of other.avi is not in the list.
  EXPECT_EQ(box.Files(),
            (Files{"clip(64x48 XviD MPEG-4).avi", "clip.avi", "other.avi"}));
}

// Traced for x.avi: the row "xvid" differs in case and is passed over, the first XVID row gives
// "A/B", a tab and "C", and the row "second" is never reached. The name runs to the end of the
// line with its later tab kept and the carriage return dropped, and "/" becomes "_".
TEST(Batch, CodecNamesComeFromTheTableBesideTheProgram) {
  Sandbox box;
  // First match wins, case counts, and a "/" can't take the file elsewhere.
  box.Write("../bin/codec.txt",
            "# comment\r\nxvid\tlower case\r\nXVID\tA/B\tC\r\nXVID\tsecond\r\n"
            "MJPG\t\n");
  box.CopyFixture("xvid_64x48.avi", "x.avi");
  box.CopyFixture("mjpeg_48x32.avi", "m.avi");
  box.CopyFixture("rgb_32x24.avi", "r.avi");
  const RunResult run = box.Run({box.work()}, "y\ny\ny\n");
  EXPECT_EQ(run.exit_code, 0);
  // The question shows the name with "/" already replaced, the same text that goes into the file
  // name.
  EXPECT_NE(run.output.find("Codec：XVID (A_B\tC)"), std::string::npos);
  // This file has no FourCC to show, so its place stays blank, and no row of this table names its
  // codec.
  EXPECT_NE(run.output.find("Codec： (unknown)"), std::string::npos);
  // The MJPG row has an empty name. That still counts as a match, so m.avi gets "(48x32 )" with
  // the space left in, not "unknown".
  EXPECT_EQ(box.Files(), (Files{"m(48x32 ).avi", "r(32x24 unknown).avi",
                                "x(64x48 A_B\tC).avi"}));
}

// Asked one file at a time, a name that already ends in the tag is still offered and a yes adds
// the tag again. A listed batch skips such a file as already tagged.
TEST(Batch, ANameWithASuffixGetsASecondOne) {
  Sandbox box;
  box.CopyFixture("xvid_64x48.avi", "v(64x48 XviD MPEG-4).avi");
  const RunResult run = box.Run({box.work()}, "y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(box.Files(),
            (Files{"v(64x48 XviD MPEG-4)(64x48 XviD MPEG-4).avi"}));
}

TEST(Batch, ArgumentsThatNameNothingAreReportedAndEndTheRun) {
  Sandbox box;
  // The empty argument must be reported as a missing path like the other, not taken for the
  // current folder or for a run without arguments.
  const RunResult run = box.Run({box.work() + "/missing.avi", ""});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, "");
  // With no file left to work on there is no summary line, only the two reports.
  EXPECT_EQ(Kinds(run.error),
            MissingPath(box.work() + "/missing.avi") + MissingPath(""));
}

// Each kind of video in one folder: the codec ID, or for a stream its
// codec's AVI FourCC, stands where the FourCC stands, and every kind but AVI
// keeps its extension as written.
TEST(Batch, EachKindOfVideoIsProposedItsFacts) {
  // The rows stand in the order of their names, a to v. The loop below numbers the questions and
  // fills the list of new names in row order, so a new row has to keep that order or the
  // comparisons fail.
  Sandbox box;
  const struct {
    const char* fixture;
    const char* name;
    int width, height;
    const char* fourcc;
    const char* codec;
    const char* new_name;
  } cases[] = {
      {"xvid_64x48.avi", "a.AVI", 64, 48, "XVID", "XviD MPEG-4",
       "a(64x48 XviD MPEG-4).avi"},
      {"media/h264_40x30.mp4", "b.MP4", 40, 30, "avc1", "H.264",
       "b(40x30 H.264).MP4"},
      {"media/h264_moov_last_64x48.mp4", "c.m4v", 64, 48, "avc1", "H.264",
       "c(64x48 H.264).m4v"},
      {"media/hevc_hvc1_64x48.mov", "d.Mov", 64, 48, "hvc1", "H.265",
       "d(64x48 H.265).Mov"},
      {"media/h264_unknown_size_64x48.mkv", "e.mkv", 64, 48, "V_MPEG4/ISO/AVC",
       "H.264", "e(64x48 H.264).mkv"},
      {"media/msmpeg4v2_vfw_64x48.mkv", "f.mkv", 64, 48, "MP42", "MS MPEG-4 V2",
       "f(64x48 MS MPEG-4 V2).mkv"},
      {"media/vp9_64x48.webm", "g.webm", 64, 48, "V_VP9", "VP9",
       "g(64x48 VP9).webm"},
      {"media/mpeg4_64x48.3gp", "h.3gp", 64, 48, "mp4v", "MPEG-4 Video",
       "h(64x48 MPEG-4 Video).3gp"},
      {"media/mpeg4_64x48.3gp", "i.3G2", 64, 48, "mp4v", "MPEG-4 Video",
       "i(64x48 MPEG-4 Video).3G2"},
      {"media/wmv2_64x48.wmv", "j.wmv", 64, 48, "WMV2", "Windows Media Video 8",
       "j(64x48 Windows Media Video 8).wmv"},
      {"media/wmv1_48x32.asf", "k.asf", 48, 32, "WMV1", "Windows Media Video 7",
       "k(48x32 Windows Media Video 7).asf"},
      {"media/flv1_40x30.flv", "l.flv", 40, 30, "FLV1", "Sorenson Spark",
       "l(40x30 Sorenson Spark).flv"},
      {"media/h264_64x48.flv", "m.FLV", 64, 48, "H264", "H.264",
       "m(64x48 H.264).FLV"},
      {"media/h264_64x48.ts", "n.ts", 64, 48, "H264", "H.264",
       "n(64x48 H.264).ts"},
      {"media/h264_40x30.m2ts", "o.M2TS", 40, 30, "H264", "H.264",
       "o(40x30 H.264).M2TS"},
      {"media/h264_interlaced_64x48.mts", "p.mts", 64, 48, "H264", "H.264",
       "p(64x48 H.264).mts"},
      {"media/hevc_40x30.ts", "q.ts", 40, 30, "HEVC", "H.265",
       "q(40x30 H.265).ts"},
      {"media/mpeg1_64x48.mpg", "r.mpg", 64, 48, "mpg1", "MPEG-1",
       "r(64x48 MPEG-1).mpg"},
      {"media/mpeg2_64x48.vob", "s.VOB", 64, 48, "mpg2", "MPEG-2",
       "s(64x48 MPEG-2).VOB"},
      {"media/h264_64x48.mpg", "t.mpeg", 64, 48, "H264", "H.264",
       "t(64x48 H.264).mpeg"},
      {"media/theora_40x30.ogv", "u.ogv", 40, 30, "theo", "Theora",
       "u(40x30 Theora).ogv"},
      {"media/vp8_64x48.ogv", "v.ogv", 64, 48, "VP80", "VP8",
       "v(64x48 VP8).ogv"},
  };
  std::string expected;
  std::string listed;
  Files renamed;
  int position = 0;
  for (const auto& c : cases) {
    const std::string path = box.CopyFixture(c.fixture, c.name);
    expected += Asked(path, ++position, std::size(cases), c.new_name);
    listed += path + ": " + std::to_string(c.width) + "x" +
              std::to_string(c.height) + " " + c.fourcc + " (" + c.codec +
              ") -> " + c.new_name + "\n";
    renamed.push_back(c.new_name);
  }
  // The dry run comes first because it leaves the names alone, so the same files can then be asked
  // about and renamed. Both runs are checked against the one table.
  const RunResult dry_run = box.Run({"-n", box.work()});
  EXPECT_EQ(dry_run.exit_code, 0) << dry_run.error;
  EXPECT_EQ(dry_run.output, listed);
  std::string yes;
  // One yes per row; a file without an answer would keep its name.
  for (std::size_t i = 0; i < std::size(cases); ++i) yes += "y\n";
  const RunResult run = box.Run({box.work()}, yes);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(Shown(run.output), expected);
  EXPECT_EQ(box.Files(), renamed);
}

// The bytes tell the kind, whatever the extension says; an AVI file gets
// ".avi" as always, any other keeps the extension it has, or none.
TEST(Batch, TheKindOfVideoComesFromItsBytes) {
  Sandbox box;
  box.CopyFixtures({{"xvid_64x48.avi", "avi_inside.mp4"},
                    {"media/h264_40x30.mp4", "mp4_inside.avi"},
                    {"media/vp8_64x48.webm", "webm_inside.mkv"},
                    {"media/mpeg4_64x48.3gp", "plain"}});
  // Four answers for four files: three come from the folder, and "plain", without an extension for
  // the folder walk to go by, is named on its own.
  const RunResult run =
      box.Run({box.work(), box.work() + "/plain"}, "y\ny\ny\ny\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("Codec：XVID (XviD MPEG-4)"), std::string::npos);
  // Both files whose new names end in .avi got there differently: avi_inside.mp4 because its bytes
  // are AVI, mp4_inside.avi because it keeps what it had although its bytes are MP4.
  EXPECT_EQ(
      box.Files(),
      (Files{"avi_inside(64x48 XviD MPEG-4).avi", "mp4_inside(40x30 H.264).avi",
             "plain(64x48 MPEG-4 Video)", "webm_inside(64x48 VP8).mkv"}));
}

// A file cut short, one whose facts lie beyond the boxes a probe may look
// at, or one whose frame size is 0, gets the warning of a file that can't be
// opened; the last says why.
TEST(Batch, VideoCutShortOrOutOfBoundsCannotBeOpened) {
  Sandbox box;
  const std::string mp4 =
      ReadFile(FixturePath("media/h264_moov_first_64x48.mp4"));
  const std::string mkv = ReadFile(FixturePath("media/h264_64x48.mkv"));
  // Free boxes between ftyp and moov: of 100 KiB, each one's header is a
  // read; empty ones, too many for the probe to look at.
  const auto with_free_boxes = [&mp4](int count, std::size_t size) {
    // An MP4 file starts with the ftyp box, whose first four bytes are its size, highest byte
    // first. Reading the last of them is enough while the box is under 256 bytes, and the unsigned
    // cast keeps sizes from 128 up from turning negative.
    const std::size_t ftyp = static_cast<unsigned char>(mp4[3]);
    // A box header takes 8 bytes, four of size and four of type, so size must be at least 8 or the
    // subtraction wraps. The four dots only hold the place of the size.
    std::string free_box = "....free" + std::string(size - 8, '\0');
    for (int i = 0; i < 4; ++i) {
      // Writes the size highest byte first: 102400 is 0x00019000 and gives the bytes 00 01 90 00.
      free_box[i] = static_cast<char>(size >> (8 * (3 - i)));
    }
    std::string bytes = mp4.substr(0, ftyp);
    for (int i = 0; i < count; ++i) bytes += free_box;
    return bytes + mp4.substr(ftyp);
  };
  std::string no_width = mp4;
  // The search starts at "stsd" because "avc1" can also stand earlier, among the brands in ftyp.
  const std::size_t entry = no_width.find("avc1", no_width.find("stsd"));
  // In the sample entry the width comes 24 bytes after the four-byte type: 6 reserved, 2 of data
  // reference index and 16 more unused. Overwriting its 2 bytes in place keeps every box size
  // true.
  no_width.replace(entry + 4 + 24, 2, std::string(2, '\0'));
  // The limit on free boxes is one of number, not of distance: in d_far.mp4 moov is pushed back by
  // 9000 x 8 = 72,000 bytes and is not reached, in e_near.mp4 by 20 x 102,400 = 2,048,000 bytes
  // and is found.
  const struct {
    const char* name;
    std::string bytes;
    bool opens;
    std::error_code reason;
  } cases[] = {
      // moov was to come at the end.
      {"a_cut.mp4",
       ReadFile(FixturePath("media/h264_moov_last_64x48.mp4")).substr(0, 2000),
       false,
       {}},
      {"b_cut.mkv", mkv.substr(0, 200), false, {}},
      {"c_no_width.mp4", no_width, false, KadotagError::kNoFrameSize},
      {"c_text.webm", "not a video\n", false, {}},
      {"d_far.mp4", with_free_boxes(9000, 8), false, {}},
      {"e_near.mp4", with_free_boxes(20, 102400), true, {}},
  };
  std::string warnings;
  Files names;
  for (const auto& c : cases) {
    const std::string path = box.Write(c.name, c.bytes);
    if (!c.opens) warnings += WarnedAbout(path, c.reason);
    // The new name is written out for e_near.mp4, so this holds only while that is the one case
    // that opens.
    names.push_back(c.opens ? "e_near(64x48 H.264).mp4" : c.name);
  }
  const RunResult run = box.Run({box.work()}, "y\n");
  EXPECT_EQ(run.exit_code, 1);
  // The prefix holds all the warnings because the file that opens sorts last, and its question
  // comes after them.
  EXPECT_EQ(Shown(run.output).substr(0, warnings.size()), warnings);
  EXPECT_EQ(box.Files(), names);
}

}  // namespace
}  // namespace kadotag::e2e

namespace kadotag::e2e {
namespace {

// One folder with a file of each kind a listed batch tells apart.
struct ListedFolder {
  // a can be renamed, b already ends in the tag, the two c files want the same new name, the new
  // name of d is held by a folder, junk is no video and z has a control character in its name.
  explicit ListedFolder(const Sandbox& box) : w(box.work()) {
    box.CopyFixture("xvid_64x48.avi", "a.avi");
    box.CopyFixture("xvid_64x48.avi", "b" + kTag + ".avi");
    box.CopyFixture("xvid_64x48.avi", "c.avi");
    box.CopyFixture("xvid_64x48.avi", "c.AVI");
    box.CopyFixture("xvid_64x48.avi", "d.avi");
    box.MakeFolder("d" + kTag + ".avi");
    box.Write("junk.avi", "not a video");
    box.CopyFixture("xvid_64x48.avi", "z\x1b.avi");
  }
  // Builds the line expected for one file. The facts are fixed because each video here is the same
  // fixture, and names must be passed as they are printed, with the escape character as "\x1B".
  // Without a problem the line ends after the new name.
  std::string Line(const std::string& name, const std::string& new_name,
                   const std::string& problem = {}) const {
    std::string line =
        w + "/" + name + ": 64x48 XVID (XviD MPEG-4) -> " + new_name;
    if (!problem.empty()) line += ": " + problem;
    return line + "\n";
  }
  static inline const std::string kTag = "(64x48 XviD MPEG-4)";
  std::string w;
};

TEST(ListedBatch, DryRunListsEveryFileOnALineAndRenamesNothing) {
  Sandbox box;
  const ListedFolder f(box);
  const std::vector<std::string> before = box.Files();
  for (const char* option : {"-n", "--dry-run"}) {
    // The answers on input must have no effect. The second option runs on the same folder, so it
    // also relies on the first having renamed nothing.
    const RunResult run = box.Run({option, box.work()}, "y\ny\ny\n");
    EXPECT_EQ(run.exit_code, 1);  // junk.avi can't be opened
    const std::string tag = ListedFolder::kTag;
    // The problem texts are spelled out here, so this is where their wording is checked; c.AVI and
    // c.avi differ only in case and come in byte order, capitals first.
    EXPECT_EQ(
        run.output,
        f.Line("a.avi", "a" + tag + ".avi") +
            f.Line("b" + tag + ".avi", "b" + tag + tag + ".avi",
                   "名前がすでにこのタグで終わっています") +
            f.Line("c.AVI", "c" + tag + ".avi",
                   "別のファイルが同じ名前になります") +
            f.Line("c.avi", "c" + tag + ".avi",
                   "別のファイルが同じ名前になります") +
            f.Line("d.avi", "d" + tag + ".avi",
                   "新しい名前はすでに使われています") +
            f.w +
            "/junk.avi: 開けません。動画ファイルではない可能性があります\n" +
            f.Line("z\\x1B.avi", "z\\x1B" + tag + ".avi"));
    // In a dry run even a and z, which could be renamed, count as skipped: with b, both c files
    // and d that makes 6, and junk.avi is the one failure.
    EXPECT_EQ(run.error, "kadotag: リネーム 0 件、スキップ 6 件、失敗 1 件\n");
    EXPECT_EQ(box.Files(), before);
  }
}

// No answers are given, since -y asks nothing. Standard output gets only the files that were
// renamed; each other file goes to standard error with its reason.
TEST(ListedBatch, YesRenamesWhatCanBeRenamedAndReportsTheRest) {
  Sandbox box;
  const ListedFolder f(box);
  const std::string tag = ListedFolder::kTag;
  const RunResult run = box.Run({"-y", box.work()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.output, f.Line("a.avi", "a" + tag + ".avi") +
                            f.Line("z\\x1B.avi", "z\\x1B" + tag + ".avi"));
  // The closing counts are 2 renamed (a, z), 4 skipped (b, both c files, d) and 1 failed (junk).
  EXPECT_EQ(Kinds(run.error),
            "kadotag: " +
                f.Line("b" + tag + ".avi", "b" + tag + tag + ".avi",
                       RowProblemLine(RowProblem::kAlreadyTagged)) +
                "kadotag: " +
                f.Line("c.AVI", "c" + tag + ".avi",
                       RowProblemLine(RowProblem::kSameName)) +
                "kadotag: " +
                f.Line("c.avi", "c" + tag + ".avi",
                       RowProblemLine(RowProblem::kSameName)) +
                "kadotag: " +
                f.Line("d.avi", "d" + tag + ".avi",
                       RowProblemLine(RowProblem::kNameTaken)) +
                "kadotag: " + f.w +
                "/junk.avi: " + RowProblemLine(RowProblem::kCannotOpen) + "\n" +
                SummaryLine(2, 4, 1));
  // Neither c file is renamed, not even the first one reached. The name of z keeps its raw escape
  // byte on disk; only the printed line spells it out.
  EXPECT_EQ(box.Files(),
            (Files{"a" + tag + ".avi", "b" + tag + ".avi", "c.AVI", "c.avi",
                   "d.avi", "junk.avi", "z\x1b" + tag + ".avi"}));
}

// A listed batch names and flags any other kind of video by its own
// extension, as the question per file does.
TEST(ListedBatch, OtherVideosKeepTheirExtension) {
  Sandbox box;
  box.CopyFixture("media/h264_40x30.mp4", "b.MP4");
  box.CopyFixture("media/vp9_64x48.webm", "g(64x48 VP9).webm");
  const RunResult run = box.Run({"-y", box.work()});
  // A file skipped because it is already tagged does not make the run fail.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output,
            box.work() + "/b.MP4: 40x30 avc1 (H.264) -> b(40x30 H.264).MP4\n");
  EXPECT_EQ(Kinds(run.error), "kadotag: " + box.work() +
                                  "/g(64x48 VP9).webm: 64x48 V_VP9 (VP9) -> "
                                  "g(64x48 VP9)(64x48 VP9).webm: " +
                                  RowProblemLine(RowProblem::kAlreadyTagged) +
                                  "\n" + SummaryLine(1, 1, 0));
  EXPECT_EQ(box.Files(), (Files{"b(40x30 H.264).MP4", "g(64x48 VP9).webm"}));
}

// Finding nothing is not a failure: the exit code is 0 and standard output stays empty. Standard
// error gets one line that names the folder searched, without the usual summary.
TEST(ListedBatch, AnEmptySearchSaysWhereItLooked) {
  Sandbox box;
  box.Write("sub/notes.txt", "x");
  for (const char* option : {"-n", "-y"}) {
    const RunResult run = box.Run({option, box.work() + "/sub"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.error, "kadotag: " + box.work() +
                             "/sub に動画ファイルは見つかりませんでした\n");
  }
}

// The probe's rounds fit within the soft limit of open files, which nothing
// raises, in a listed batch and one asked a file at a time: more folders
// than it allows are all read.
TEST(ListedBatch, MoreFoldersThanTheSoftLimitOfOpenFilesAreAllRead) {
  Sandbox box;
  constexpr int kFolders = 100;
  for (int i = 0; i < kFolders; ++i) {
    // Each file has a folder of its own, d1000 to d1099, so 100 folders meet a limit of 64 open
    // files.
    box.CopyFixture("xvid_64x48.avi",
                    "d" + std::to_string(1000 + i) + "/a.avi");
  }
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  // Only the soft limit goes down; with the hard limit untouched, it can be raised again without
  // privileges.
  low.rlim_cur = 64;  // inherited by the program
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const RunResult listed = box.Run({"-n", box.work()});
  // The second run needs an answer per file, and "n" leaves the files as they were.
  std::string answers;
  for (int i = 0; i < kFolders; ++i) answers += "n\n";
  const RunResult asked = box.Run({box.work()}, answers);
  // The limit belongs to the whole test process, so it is put back before the results are looked
  // at; a failed check further down then can't leave it low for later tests.
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(listed.exit_code, 0) << listed.error;
  std::size_t lines = 0;
  for (const char c : listed.output) lines += c == '\n';
  // A folder the program could not read would leave its line out, so the count shows that all 100
  // were listed.
  EXPECT_EQ(lines, static_cast<std::size_t>(kFolders));
  // Whether the system gave a reason or not.
  EXPECT_EQ(Kinds(listed.output).find(": [cannot open"), std::string::npos)
      << listed.output;
  // All 100 are skipped and none failed, so each file was not only found but also opened under the
  // low limit.
  EXPECT_EQ(Kinds(listed.error), SummaryLine(0, 100, 0));
  EXPECT_EQ(asked.exit_code, 0) << asked.error;
  EXPECT_EQ(Kinds(asked.error), SummaryLine(0, 100, 0));
}

}  // namespace
}  // namespace kadotag::e2e
