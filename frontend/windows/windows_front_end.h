// The Windows program's front end: one message box per question and report,
// owned by a hidden top-level window that carries the program's icon.
#pragma once

#include <memory>
#include <string>

#include "frontend/box_front_end.h"

namespace kadotag::frontend {

class WindowsFrontEnd : public BoxFrontEnd {
 public:
  WindowsFrontEnd();
  ~WindowsFrontEnd() override;
  WindowsFrontEnd(const WindowsFrontEnd&) = delete;
  WindowsFrontEnd& operator=(const WindowsFrontEnd&) = delete;

  // The Windows program says nothing about a path that names nothing.
  void ReportMissingPath(const std::string&, std::error_code) override {}
  // Nor does it show a count while it searches.
  std::unique_ptr<SearchProgress> StartSearch() override;

 protected:
  Answer ShowBox(BoxKind kind, const std::string& text,
                 const std::string& caption) override;

 private:
  struct Owner;
  std::unique_ptr<Owner> owner_;
};

}  // namespace kadotag::frontend
