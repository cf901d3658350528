// The front end as a run of message boxes, the one shape every program of
// Kadotag has: the texts and captions of the boxes are composed here, once;
// each program only shows a box of a kind.
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "app/front_end.h"

namespace kadotag {

enum class BoxKind {
  kQuestion,     // Yes, No and Cancel, No the default
  kWarning,      // OK
  kError,        // OK
  kInformation,  // OK
};

class BoxFrontEnd : public FrontEnd {
 public:
  Answer Ask(const Proposal& proposal) override;
  void Warn(const std::string& path, FileProblem problem,
            std::error_code reason) override;
  void ShowAbout(const std::string& text) override;
  // Says the table was not found, whatever the reason.
  void ShowCodecTableError(const std::vector<std::string>& places,
                           std::error_code reason) override;
  void ShowStopped() override;

 protected:
  // Shows one modal box. A question answers as the user chose, or No when
  // it could not be put; the other kinds answer nothing that counts.
  virtual Answer ShowBox(BoxKind kind, const std::string& text,
                         const std::string& caption) = 0;
  // Why a rename failed, as the warning's last line; empty where the
  // program says no more than that it failed.
  virtual std::string RenameFailureText(std::error_code reason) const {
    (void)reason;
    return {};
  }
};

// The question's text and caption, as every program shows them.
std::string QuestionText(const Proposal& proposal);
std::string QuestionCaption(const Proposal& proposal);

}  // namespace kadotag
