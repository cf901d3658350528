/*
 * Builds the about text in a fixed order: a translated one-line description, the version and
 * contact block, then the platform's usage text, which is handed the path of the codec table.
 */
#include "app/about.h"

#include <string>

#include "base/version.h"
#include "platform/conventions.h"
#include "platform/text.h"

namespace kadotag {

std::string AboutText(const std::string& table_path) {
  std::string text = platform::Translate(
      "Kadotag - adds the frame size and the codec name to file names");
  text += "\n\nVersion ";
  text += kVersion;
  text +=
      " (2002.05.19)\n"
      "\n"
      "Author: Kadotag Project\n"
      "URL   : https://kadotag.example.org/\n"
      "e-mail: kadotag@example.org\n"
      "\n";
  text += platform::UsageText(table_path);
  return text;
}

}  // namespace kadotag
