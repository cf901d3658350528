// The Japanese texts, made from po/ja.po by the build and compiled into the
// program's code page.
#pragma once

namespace kadotag::platform {

struct Translation {
  const char* english;
  const char* japanese;
};

extern const Translation kTranslations[];
extern const unsigned kTranslationCount;

}  // namespace kadotag::platform
