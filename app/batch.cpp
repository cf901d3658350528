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

// Where the codec table may lie, in the order they count: the user's own
// table, then the one beside the program.
std::vector<std::string> CodecTablePlaces(const PathSyntax& syntax) {
  std::vector<std::string> places;
  if (auto user = platform::UserCodecTablePath()) {
    places.push_back(std::move(*user));
  }
  places.push_back(std::string(FolderPart(syntax, platform::ModulePath())) +
                   "codec.txt");
  return places;
}

// The first place that holds anything, else the last: one that holds
// something unreadable is an error, not a reason to look further.
const std::string& CodecTableInUse(const std::vector<std::string>& places) {
  for (const std::string& place : places) {
    if (platform::Attributes(place)) return place;
  }
  return places.back();
}

}  // namespace

int RunBatch(std::vector<std::string> arguments) {
  const PathSyntax syntax = platform::SystemPathSyntax();
  const std::vector<std::string> table_places = CodecTablePlaces(syntax);
  const std::string& table_path = CodecTableInUse(table_places);

  const platform::CommandLine command_line =
      platform::ReadCommandLine(table_path, std::move(arguments));
  if (command_line.answered) {
    return platform::ExitStatus(*command_line.answered);
  }
  if (command_line.paths.empty()) {
    ShowAbout(table_path);
    return platform::ExitStatus(platform::Outcome::kDone);
  }

  const platform::AviLibrary avi_library;
  CodecTable codec_table;
  WorkList work_list;

  if (!LoadCodecTable(table_path, codec_table)) {
    platform::ShowMessageBox(
        platform::Translate("Codec.txt was not found. Kadotag ends.") +
            platform::PlacesLookedAtText(table_places),
        platform::Translate("Error"), platform::kMbIconError);
    return platform::ExitStatus(platform::Outcome::kNoCodecTable);
  }

  platform::Outcome outcome = platform::Outcome::kDone;
  Collected collected;
  platform::SearchProgress progress;
  for (const std::string& argument : command_line.paths) {
    const std::string path = platform::AbsolutePath(argument);
    if (IsFolder(path)) {
      CollectAviFiles(syntax, ResolveLongPath(syntax, path), work_list,
                      collected, &progress);
    } else if (IsFile(path)) {
      AddNamedFile(syntax, ResolveLongPath(syntax, path), work_list, collected);
    } else {
      platform::ReportMissingPath(argument);
      outcome = platform::Outcome::kFileFailed;
    }
    if (progress.cancelled()) return platform::ExitStatus(outcome);
  }
  progress.Finish();

  const int count = static_cast<int>(work_list.Count());
  int position = 0;
  platform::FileReadAhead read_ahead;
  auto ahead = work_list.begin();
  int ahead_position = 0;
  std::optional<platform::PinnedFile> pin;
  for (const std::string& path : work_list) {
    ++position;
    // The next files' headers are read while this file's question waits.
    for (; ahead != work_list.end() && ahead_position < position + kReadAhead;
         ++ahead) {
      if (++ahead_position > position) read_ahead.Expect(*ahead);
    }
    const FileResult result =
        ProcessFile(syntax, path, position, count, codec_table, pin);
    if (result == FileResult::kFailed) outcome = platform::Outcome::kFileFailed;
    if (result == FileResult::kCancel) {
      platform::ShowMessageBox(platform::Translate("Processing was stopped."),
                               platform::Translate("Report"),
                               platform::kMbIconWarning);
      break;
    }
  }
  return platform::ExitStatus(outcome);
}

}  // namespace kadotag
