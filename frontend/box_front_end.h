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

// One box as a program composes it, before it is shown.
struct Box {
  BoxKind kind = BoxKind::kInformation;
  std::string text;
  std::string caption;
};

// Nothing stands at the path, or something on the way is no folder.
bool NamesNothing(std::error_code reason);

// A file can't be opened for no reason of the system's: it is of no kind
// that is read, or no file at all that can be read (a FIFO, a device).
bool NoReasonToOpen(std::error_code reason);

// Why a file can't be opened, where NoReasonToOpen does not hold: the
// system's reason, or the program's own, in words.
std::string OpenReasonText(std::error_code reason);

class BoxFrontEnd : public FrontEnd {
 public:
  Answer Ask(const Proposal& proposal) override;
  void Warn(const std::string& path, FileProblem problem,
            std::error_code reason) override;
  void ShowAbout(const std::string& text) override;
  void ShowCodecTableError(const std::vector<std::string>& places,
                           std::error_code reason) override;
  void ShowStopped() override;

  // The boxes of Warn, ShowCodecTableError and ShowStopped, as this program
  // words them.
  Box WarningBox(const std::string& path, FileProblem problem,
                 std::error_code reason) const;
  Box CodecTableErrorBox(const std::vector<std::string>& places,
                         std::error_code reason) const;
  Box StoppedBox() const;

 protected:
  // Shows one modal box. A question answers as the user chose, or No when
  // it could not be put; the other kinds answer nothing that counts.
  virtual Answer ShowBox(BoxKind kind, const std::string& text,
                         const std::string& caption) = 0;
  // The warning about a file that can't be opened, after its path; reason:
  // the system's, where it gave one.
  virtual std::string CannotOpenText(std::error_code reason) const;
  // Why a rename failed, as the warning's last line; empty where the
  // program says no more than that it failed.
  virtual std::string RenameFailureText(std::error_code reason) const {
    (void)reason;
    return {};
  }
  // Whether the codec-table error tells a missing table from an unreadable
  // one and lists the places looked at; else it says the table was not
  // found, whatever the reason.
  virtual bool TellsCodecTablePlaces() const { return false; }
};

// The question's text and caption, as every program shows them.
std::string QuestionText(const Proposal& proposal);
std::string QuestionCaption(const Proposal& proposal);

}  // namespace kadotag
