#include "app/batch.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/about.h"
#include "collect/collect_video_files.h"
#include "collect/resolve_long_path.h"
#include "collect/work_list.h"
#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/video.h"
#include "rename/codec_table.h"
#include "rename/process_file.h"

namespace kadotag {
namespace {

bool IsFolder(const std::string& path) {
  const auto attributes = platform::Attributes(path);
  return attributes && (*attributes & platform::kAttrDirectory) != 0;
}

// Whether path names a file; where it names nothing, why.
ErrorOr<bool> IsFile(const std::string& path) {
  const auto entry = platform::FindEntry(path, platform::kMaskAll);
  if (!entry) return entry.error();
  return (entry->attributes & platform::kAttrDirectory) == 0;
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

void Print(std::FILE* stream, const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

int RunBatch(FrontEnd& front_end, std::vector<std::string> arguments) {
  const std::vector<std::string> table_places =
      CodecTablePlaces(platform::SystemPathSyntax());
  const HelpLines help = front_end.Help();
  const platform::CommandLine command_line = platform::ReadCommandLine(
      CodecTableInUse(table_places), help.without_arguments,
      help.exit_status_two, std::move(arguments));
  if (command_line.answered) {
    // Where the system has a terminal for the answer; else they are empty.
    Print(stdout, command_line.output);
    Print(stderr, command_line.error_output);
    return platform::ExitStatus(*command_line.answered);
  }
  return platform::ExitStatus(
      ProcessBatch(front_end, command_line.paths, table_places));
}

platform::Outcome ProcessBatch(FrontEnd& front_end,
                               const std::vector<std::string>& paths,
                               const std::vector<std::string>& table_places) {
  const PathSyntax syntax = platform::SystemPathSyntax();
  const std::string& table_path = CodecTableInUse(table_places);
  if (paths.empty()) {
    front_end.ShowAbout(AboutText(table_path));
    return platform::Outcome::kDone;
  }

  WorkList work_list;
  const ErrorOr<CodecTable> codec_table = LoadCodecTable(table_path);
  if (!codec_table) {
    front_end.ShowCodecTableError(table_places, codec_table.error());
    return platform::Outcome::kNoCodecTable;
  }

  platform::Outcome outcome = platform::Outcome::kDone;
  Collected collected;
  const std::unique_ptr<SearchProgress> progress = front_end.StartSearch();
  for (const std::string& argument : paths) {
    const std::string path = platform::AbsolutePath(argument);
    if (IsFolder(path)) {
      CollectVideoFiles(syntax, ResolveLongPath(syntax, path), work_list,
                        collected, progress.get());
    } else if (const ErrorOr<bool> file = IsFile(path); file && *file) {
      AddNamedFile(syntax, ResolveLongPath(syntax, path), work_list, collected);
    } else {
      front_end.ReportMissingPath(argument, file.error());
      outcome = platform::Outcome::kFileFailed;
    }
    if (progress->cancelled()) return outcome;
  }
  progress->Finish();

  const int count = static_cast<int>(work_list.Count());
  int position = 0;
  auto next = work_list.begin();
  platform::VideoProbe probe([&]() -> std::optional<std::string> {
    if (next == work_list.end()) return std::nullopt;
    return *next++;
  });
  while (const std::optional<platform::ProbedFile> file = probe.Next()) {
    const FileResult result =
        ProcessFile(syntax, *file, ++position, count, *codec_table, front_end);
    if (result == FileResult::kFailed) outcome = platform::Outcome::kFileFailed;
    if (result == FileResult::kCancel) {
      front_end.ShowStopped();
      break;
    }
  }
  return outcome;
}

}  // namespace kadotag
