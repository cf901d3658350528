#include "app/about.h"

#include <string>

#include "platform/platform.h"

namespace kadotag {

const std::string_view kAboutText =
    "Kadotag - 画面サイズとCodec名をファイル名に追加\n"
    "\n"
    "Version 1.00 (2002.05.19)\n"
    "\n"
    "Author: Kadotag Project\n"
    "URL   : https://kadotag.example.org/\n"
    "e-mail: kadotag@example.org\n"
    "\n"
    "【使い方】\n"
    "kadotag.exeやショートカットに、\n"
    "AVIファイルかフォルダをドラッグ＆ドロップしてください。\n"
    "フォルダの場合は、サブフォルダもまとめてAVIファイルを探します。";

void ShowAbout() {
  platform::ShowMessageBox(std::string(kAboutText), "Kadotag - バージョン情報",
                           platform::kMbIconInformation);
}

}  // namespace kadotag
