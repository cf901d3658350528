// The texts in the user's language through GNU gettext: the catalogues in
// the folder locale/ beside the program when there is one (a build or a
// copy of it), else the system's.
#include <libintl.h>
#include <sys/stat.h>

#include <clocale>

#include "platform/process.h"
#include "platform/text.h"

#ifndef KADOTAG_SYSTEM_LOCALEDIR
#define KADOTAG_SYSTEM_LOCALEDIR "/usr/share/locale"
#endif

namespace kadotag::platform {
namespace {

constexpr char kDomain[] = "kadotag";

std::string CatalogueFolder() {
  const std::string program = ModulePath();
  // Without the program's own path, never a folder relative to the current
  // one.
  if (program.empty() || program[0] != '/') return KADOTAG_SYSTEM_LOCALEDIR;
  std::string beside = program.substr(0, program.rfind('/') + 1) + "locale";
  struct stat st;
  if (::stat(beside.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return beside;
  return KADOTAG_SYSTEM_LOCALEDIR;
}

bool BindCatalogues() {
  std::setlocale(LC_ALL, "");
  ::bindtextdomain(kDomain, CatalogueFolder().c_str());
  // Names and texts are shown as UTF-8 bytes whatever the locale's charset.
  ::bind_textdomain_codeset(kDomain, "UTF-8");
  return true;
}

}  // namespace

const char* Translate(const char* english) {
  static const bool bound = BindCatalogues();
  static_cast<void>(bound);
  return ::dgettext(kDomain, english);
}

}  // namespace kadotag::platform
