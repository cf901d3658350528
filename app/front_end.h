// What the batch needs from the program's front end: it asks about
// proposals and reports what happened; the front end decides how that looks
// (a terminal dialog, a GTK dialog, a Windows message box). Each program's
// main makes its front end and hands it to RunBatch.
#pragma once

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "collect/search_progress.h"
#include "rename/file_questions.h"

namespace kadotag {

// The lines of the command-line help that tell one program of a system
// from the other: what a run without arguments shows, and the line on exit
// status 2. Empty where the system has no such help.
struct HelpLines {
  std::string without_arguments;
  std::string exit_status_two;
};

class FrontEnd : public FileQuestions {
 public:
  virtual HelpLines Help() const { return {}; }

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
