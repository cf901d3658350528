#include "frontend/linux/reasons.h"

#include "base/kadotag_error.h"
#include "frontend/box_front_end.h"
#include "platform/text.h"

namespace kadotag::frontend {

std::string MissingPathReason(std::error_code reason) {
  // Looked up first: the first text sets the locale, which strerror follows.
  std::string text = platform::Translate("No such file or directory");
  if (!NamesNothing(reason)) text = reason.message();
  return text;
}

std::string OpenFailureReason(std::error_code reason) {
  // Looked up first, as above.
  std::string text = platform::Translate("It may not be a video file.");
  if (!NoReasonToOpen(reason)) text = OpenReasonText(reason);
  return text;
}

std::string RenameFailureReason(std::error_code reason) {
  // Looked up first, as above.
  std::string text =
      platform::Translate("The file has changed since it was listed");
  if (reason && reason != KadotagError::kFileChanged) text = reason.message();
  return text;
}

}  // namespace kadotag::frontend
