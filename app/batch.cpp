#include "app/batch.h"

#include <string>

#include "app/about.h"
#include "app/work_list.h"
#include "collect/collect_avi_files.h"
#include "collect/resolve_long_path.h"
#include "platform/platform.h"
#include "rename/codec_table.h"
#include "rename/process_file.h"

namespace kadotag {
namespace {

// Files whose headers are read ahead of their question.
constexpr int kReadAhead = 4;

bool IsFolder(const std::string& path) {
  const auto attributes = platform::Attributes(path);
  return attributes && (*attributes & platform::kAttrDirectory) != 0;
}

bool IsFile(const std::string& path) {
  const auto entry = platform::FindEntry(path, platform::kMaskAll);
  return entry && (entry->attributes & platform::kAttrDirectory) == 0;
}

}  // namespace

int RunBatch() {
  const std::vector<std::string> arguments = platform::Arguments();
  if (arguments.empty()) {
    ShowAbout();
    return 0;
  }

  const platform::AviLibrary avi_library;
  CodecTable codec_table;
  WorkList work_list;

  const PathSyntax syntax = platform::SystemPathSyntax();
  const std::string module_path = platform::ModulePath();
  const std::string table_path =
      std::string(FolderPart(syntax, module_path)) + "codec.txt";
  if (!LoadCodecTable(table_path, codec_table)) {
    platform::ShowMessageBox("Codec.txtが見つかりません。終了します。",
                             "エラー", platform::kMbIconError);
    return 0;
  }

  Collected collected;
  platform::SearchProgress progress;
  for (const std::string& argument : arguments) {
    const std::string path = platform::AbsolutePath(argument);
    if (IsFolder(path)) {
      CollectAviFiles(syntax, ResolveLongPath(syntax, path), work_list,
                      collected, &progress);
    } else if (IsFile(path)) {
      AddNamedFile(syntax, ResolveLongPath(syntax, path), work_list, collected);
    }
    if (progress.cancelled()) return 0;
  }
  progress.Finish();

  const int count = static_cast<int>(work_list.Count());
  int position = 0;
  platform::FileReadAhead read_ahead;
  auto ahead = work_list.begin();
  int ahead_position = 0;
  for (const std::string& path : work_list) {
    ++position;
    // The next files' headers are read while this file's question waits.
    for (; ahead != work_list.end() && ahead_position < position + kReadAhead;
         ++ahead) {
      if (++ahead_position > position) read_ahead.Expect(*ahead);
    }
    if (!ProcessFile(syntax, path, position, count, codec_table)) {
      platform::ShowMessageBox("処理を中止しました。", "報告",
                               platform::kMbIconWarning);
      break;
    }
  }
  return 0;
}

}  // namespace kadotag
