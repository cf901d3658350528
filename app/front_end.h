// What the batch needs from the program's front end: it asks about
// proposals and reports what happened; the front end decides how that looks
// (a terminal dialog, a GTK dialog, a Windows message box). Each program's
// main makes its front end and hands it to RunBatch.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/batch_way.h"
#include "collect/search_progress.h"
#include "rename/file_questions.h"
#include "rename/listed_file.h"
#include "rename/reversal_questions.h"

namespace kadotag {

// The lines of the command-line help that tell one program of a system
// from the other: what a run without arguments shows, and the line on exit
// status 2. Empty where the system has no such help.
struct HelpLines {
  std::string without_arguments;
  std::string exit_status_two;
  // The ways of the batch the program's options ask for (bits of
  // WayBit), and their lines of the help.
  unsigned ways = 0;
  std::string way_help;
};

// The files of a finished batch: renamed, passed over (the answer was No,
// the file was not chosen, or the batch was cancelled before it), and
// failed (could not be opened or renamed).
struct BatchSummary {
  int renamed = 0;
  int skipped = 0;
  int failed = 0;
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
  // Files and folders dropped on the list, to add to the batch. Choose may
  // answer early for them, its rows then unused: after every Choose the
  // batch takes these, searches them as it does the command line's paths
  // (each file is listed once), shows the new rows and asks Choose again.
  virtual std::vector<std::string> TakeDropped() { return {}; }
  virtual void ShowOutcome(std::size_t index, const RenameOutcome& outcome) = 0;
  virtual void Finish(const BatchSummary& summary) = 0;
  // Finish, when the batch's renames can be taken back: the list to show
  // that in, once the user asks for it; nothing when the list is closed.
  virtual ReversalList* FinishOfferingUndo(const BatchSummary& summary) {
    Finish(summary);
    return nullptr;
  }
};

class FrontEnd : public FileQuestions, public ReversalQuestions {
 public:
  virtual HelpLines Help() const { return {}; }

  // The list of the whole batch, when the program shows the batch that way;
  // nothing to put each file's question on its own. about: the about text,
  // for the list to offer.
  virtual std::unique_ptr<BatchList> StartList(BatchWay way,
                                               const std::string& about) {
    (void)way;
    (void)about;
    return nullptr;
  }
  // The list to show an undo in, where the program shows it that way;
  // nothing to ask about each rename on its own.
  virtual std::unique_ptr<ReversalList> StartReversalList(BatchWay way) {
    (void)way;
    return nullptr;
  }
  // The files and folders to work on when the command line names none;
  // nothing where the program shows its about text instead. Empty when the
  // user chose none.
  virtual std::optional<std::vector<std::string>> ChoosePaths(BatchWay way) {
    (void)way;
    return std::nullopt;
  }
  // The end of a run that renamed or passed over a file.
  virtual void ShowSummary(const BatchSummary& summary) { (void)summary; }
  // The end of an undo that offered its renames one by one.
  virtual void ShowUndoSummary(const UndoSummary& summary) { (void)summary; }

  // text: the about and usage text, composed by the batch.
  virtual void ShowAbout(const std::string& text) = 0;
  // No codec table could be read at any of places (in the order they
  // count), for reason (not found, or found and unreadable); the batch ends.
  virtual void ShowCodecTableError(const std::vector<std::string>& places,
                                   std::error_code reason) = 0;
  // The user chose Cancel; the batch ends after this report.
  virtual void ShowStopped() = 0;
  // A path of the command line (as it was given) names nothing, for reason.
  virtual void ReportMissingPath(const std::string& path,
                                 std::error_code reason) = 0;
  // Called as the search begins; the count it shows is the front end's.
  virtual std::unique_ptr<SearchProgress> StartSearch() = 0;
};

}  // namespace kadotag
