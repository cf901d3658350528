// The desktop program's front end: the batch in one list window, or with
// --one-by-one each box a GTK 3 message dialog and the search's count a
// small window with a Cancel button. The batch calls it on its own thread;
// the windows are the main loop's.
#pragma once

#include <memory>
#include <string>

#include "frontend/gtk/main_loop.h"
#include "frontend/journal_box_front_end.h"

namespace kadotag::frontend {

class GtkFrontEnd : public JournalBoxFrontEnd {
 public:
  explicit GtkFrontEnd(MainLoop& loop);

  HelpLines Help() const override;
  void ReportMissingPath(const std::string& path,
                         std::error_code reason) override;
  std::unique_ptr<SearchProgress> StartSearch() override;
  std::unique_ptr<BatchList> StartList(BatchWay way,
                                       const std::string& about) override;
  std::unique_ptr<ReversalList> StartReversalList(BatchWay way) override;
  std::optional<std::vector<std::string>> ChoosePaths(BatchWay way) override;

 protected:
  Answer ShowBox(BoxKind kind, const std::string& text,
                 const std::string& caption) override;
  std::string RenameFailureText(std::error_code reason) const override;
  bool TellsCodecTablePlaces() const override { return true; }

 private:
  MainLoop& loop_;
};

}  // namespace kadotag::frontend
