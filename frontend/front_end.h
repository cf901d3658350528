// What the batch needs from the program's front end: it asks about
// proposals and reports what happened; the front end decides how that looks
// (a terminal dialog, a GTK dialog, a Windows message box).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/conventions.h"

namespace kadotag {

enum class Answer { kYes, kNo, kCancel };

// One file's rename as it is put to the user. The bytes are the file's own,
// not yet made safe for display.
struct Proposal {
  std::string_view path;
  int32_t width = 0;
  int32_t height = 0;
  std::string_view fourcc;
  std::string_view codec_name;  // as it goes into the new name
  std::string_view new_name;
  int position = 0;  // 1 for the first file of the batch
  int count = 0;
};

// Why a file of the batch is passed over.
enum class FileProblem {
  kCannotOpen,    // no AVI file, or one that can't be read
  kCannotRename,  // the answer was Yes and the rename failed
};

// Why a file of a listed batch can't be renamed, known before anything
// moves.
enum class RowProblem {
  kNone,
  kCannotOpen,     // no AVI file, or one that can't be read
  kAlreadyTagged,  // its name already ends with the tag it would get
  kNameTooLong,    // the new name is longer than the folder takes
  kNameTaken,      // an entry of the folder already bears the new name
  kSameName,       // another file of the batch would get the same name
};

// One row of a listed batch: the proposal (its position the row's, its
// count 0 while files are still probed), or the problem that bars it.
struct ListedFile {
  Proposal proposal;
  RowProblem problem = RowProblem::kNone;
};

// What became of one rename the user asked for.
struct RenameOutcome {
  bool renamed = false;
  std::string reason;  // why not, in the system's own words
};

// The files of a finished batch: renamed, passed over (the answer was No,
// the file was not chosen, or the batch was cancelled before it), and
// failed (could not be opened or renamed).
struct BatchSummary {
  int renamed = 0;
  int skipped = 0;
  int failed = 0;
};

// The live count of folders searched and AVI files found while the batch
// collects its files; gone from the screen by Finish or when it goes.
class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  // One more folder searched, with the AVI files found in it; false once the
  // user has asked to stop.
  virtual bool FolderSearched(std::size_t avi_files) = 0;
  virtual void Finish() = 0;
  virtual bool cancelled() const = 0;
};

// The lines of the command-line help that tell one program of a system
// from the other: what a run without arguments shows, and the line on exit
// status 2. Empty where the system has no such help.
struct HelpLines {
  std::string without_arguments;
  std::string exit_status_two;
  // The ways of the batch the program's options ask for (bits of
  // platform::WayBit), and their lines of the help.
  unsigned ways = 0;
  std::string way_help;
};

// The whole batch at once: every file probed and shown with its proposal or
// its problem before anything is renamed, then the renames the user chose.
class BatchList {
 public:
  virtual ~BatchList() = default;

  // Called as the search begins; the count is shown until collecting ends.
  virtual std::unique_ptr<SearchProgress> StartSearch() = 0;
  // The search found no file in searched, the paths of the command line.
  virtual void NothingFound(const std::vector<std::string>& searched) = 0;
  // Row index (from 0) as probed, or shown again after its problem changed;
  // false once the user has closed the list: nothing is renamed then.
  virtual bool Show(std::size_t index, const ListedFile& file) = 0;
  // Every row has been shown: the rows to rename, in the list's order;
  // none to rename nothing.
  virtual std::vector<std::size_t> Choose() = 0;
  virtual void ShowOutcome(std::size_t index, const RenameOutcome& outcome) = 0;
  virtual void Finish(const BatchSummary& summary) = 0;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  virtual HelpLines Help() const { return {}; }

  // Yes renames, No passes the file over, Cancel stops the batch. A question
  // that can't be put counts as No.
  virtual Answer Ask(const Proposal& proposal) = 0;
  virtual void Warn(const std::string& path, FileProblem problem) = 0;
  // The rename that the user asked for failed, for reason (the system's own
  // words; empty where the system tells none).
  virtual void WarnRenameFailed(const std::string& path,
                                const std::string& reason) {
    (void)reason;
    Warn(path, FileProblem::kCannotRename);
  }
  // The list of the whole batch, when the program shows the batch that way;
  // nothing to put each file's question on its own. about: the about text,
  // for the list to offer.
  virtual std::unique_ptr<BatchList> StartList(platform::BatchWay way,
                                               const std::string& about) {
    (void)way;
    (void)about;
    return nullptr;
  }
  // The files and folders to work on when the command line names none;
  // nothing where the program shows its about text instead. Empty when the
  // user chose none.
  virtual std::optional<std::vector<std::string>> ChoosePaths(
      platform::BatchWay way) {
    (void)way;
    return std::nullopt;
  }
  // The end of a run that renamed or passed over a file.
  virtual void ShowSummary(const BatchSummary& summary) { (void)summary; }
  // text: the about and usage text, composed by the batch.
  virtual void ShowAbout(const std::string& text) = 0;
  // No codec table could be read at any of places (in the order they
  // count); the batch ends.
  virtual void ShowCodecTableError(const std::vector<std::string>& places) = 0;
  // The user chose Cancel; the batch ends after this report.
  virtual void ShowStopped() = 0;
  // A path of the command line (as it was given) names nothing.
  virtual void ReportMissingPath(const std::string& path) = 0;
  // Called as the search begins; the count it shows is the front end's.
  virtual std::unique_ptr<SearchProgress> StartSearch() = 0;
};

}  // namespace kadotag
