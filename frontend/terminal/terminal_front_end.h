// The terminal program's front end: each box as a dialog on standard output,
// the answers one line each from standard input; other reports on standard
// error.
#pragma once

#include <memory>
#include <string>
#include <system_error>

#include "frontend/journal_box_front_end.h"

namespace kadotag::frontend {

// A box as the terminal shows it: its kind and caption on the first line,
// then its text; a box that asks nothing ends with a blank line.
std::string TerminalBoxText(BoxKind kind, const std::string& text,
                            const std::string& caption);

// The line on standard error about a path that names nothing.
std::string MissingPathLine(const std::string& program, const std::string& path,
                            std::error_code reason);

class TerminalFrontEnd : public JournalBoxFrontEnd {
 public:
  TerminalFrontEnd();

  HelpLines Help() const override;
  void ReportMissingPath(const std::string& path,
                         std::error_code reason) override;
  std::unique_ptr<SearchProgress> StartSearch() override;
  std::unique_ptr<BatchList> StartList(BatchWay way,
                                       const std::string& about) override;
  void ShowSummary(const BatchSummary& summary) override;
  void ShowUndoSummary(const UndoSummary& summary) override;

 protected:
  Answer ShowBox(BoxKind kind, const std::string& text,
                 const std::string& caption) override;
  std::string RenameFailureText(std::error_code reason) const override;
  bool TellsCodecTablePlaces() const override { return true; }

 private:
  // Input that can no longer be an answer (an endless line, endless wrong
  // answers) ends like the end of input: every later box fails as No.
  bool input_over_ = false;
};

}  // namespace kadotag::frontend
