#include "app/batch.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/about.h"
#include "app/read_command_line.h"
#include "app/undo.h"
#include "collect/collect_video_files.h"
#include "collect/resolve_long_path.h"
#include "collect/work_list.h"
#include "platform/conventions.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/video.h"
#include "rename/batch_plan.h"
#include "rename/codec_table.h"
#include "rename/process_file.h"

namespace kadotag {
namespace {

bool IsFolder(const std::string& path) {
  return platform::KindOf(path).value_or(platform::EntryKind::kFile) ==
         platform::EntryKind::kFolder;
}

// Whether path names a file; where it names nothing, why.
ErrorOr<bool> IsFile(const std::string& path) {
  const auto entry = platform::FindEntry(path);
  if (!entry) return entry.error();
  return entry->kind == platform::EntryKind::kFile;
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
  // The last is taken unlooked-at: a lone place costs the system no call.
  for (std::size_t i = 0; i + 1 < places.size(); ++i) {
    if (platform::KindOf(places[i])) return places[i];
  }
  return places.back();
}

// The outcome of a run of two parts: a failure in either counts.
Outcome Worse(Outcome a, Outcome b) { return a != Outcome::kNoFailure ? a : b; }

// One question per file, each file probed at its turn.
Outcome AskEach(const BatchParts& parts, const PathSyntax& syntax,
                const WorkList& work_list, const CodecTable& codec_table) {
  FrontEnd& front_end = parts.front_end;
  RenameJournal* const journal = parts.journal;
  Outcome outcome = Outcome::kNoFailure;
  BatchSummary summary;
  const int count = static_cast<int>(work_list.Count());
  int position = 0;
  auto next = work_list.begin();
  platform::VideoProbe probe(
      [&]() -> std::optional<std::string> {
        if (next == work_list.end()) return std::nullopt;
        return *next++;
      },
      platform::ProbeTurns::kEachAtItsTurn);
  while (const std::optional<platform::ProbedFile> file = probe.Next()) {
    const FileResult result = ProcessFile(syntax, *file, ++position, count,
                                          codec_table, front_end, journal);
    if (result == FileResult::kFailed) {
      outcome = Outcome::kFileFailed;
      ++summary.failed;
    } else if (result == FileResult::kRenamed) {
      ++summary.renamed;
    } else {
      ++summary.skipped;
    }
    if (result == FileResult::kCancel) {
      front_end.ShowStopped();
      summary.skipped += count - position;
      break;
    }
  }
  if (journal) journal->EndBatch();
  if (summary.renamed + summary.skipped > 0) front_end.ShowSummary(summary);
  return outcome;
}

// Adds what paths name to work_list: each file named, and the video files
// in each folder named and below it; a path that names nothing is reported.
// kFileFailed after such a path. The search ends early where the user
// stops it in progress.
Outcome Collect(FrontEnd& front_end, const PathSyntax& syntax,
                const std::vector<std::string>& paths, WorkList& work_list,
                Collected& collected, SearchProgress& progress) {
  Outcome outcome = Outcome::kNoFailure;
  for (const std::string& argument : paths) {
    const std::string path = platform::AbsolutePath(argument);
    if (IsFolder(path)) {
      CollectVideoFiles(syntax, ResolveLongPath(syntax, path), work_list,
                        collected, &progress);
    } else if (const ErrorOr<bool> file = IsFile(path); file && *file) {
      AddNamedFile(syntax, ResolveLongPath(syntax, path), work_list, collected);
    } else {
      front_end.ReportMissingPath(argument, file.error());
      outcome = Outcome::kFileFailed;
    }
    if (progress.cancelled()) return outcome;
  }
  progress.Finish();
  return outcome;
}

// Every file probed and listed first, those dropped on the list too; then
// the renames the list chose.
Outcome ListBatch(const BatchParts& parts, const PathSyntax& syntax,
                  const WorkList& work_list, Collected& collected,
                  const CodecTable& codec_table,
                  const std::vector<std::string>& searched, BatchList& list) {
  FrontEnd& front_end = parts.front_end;
  RenameJournal* const journal = parts.journal;
  if (work_list.Count() == 0) {
    list.NothingFound(searched);
    return Outcome::kNoFailure;
  }
  BatchPlan plan(syntax, codec_table);
  plan.Reserve(work_list.Count());
  // Probes the files of one search into the plan, each row shown; false
  // once the user has closed the list.
  const auto list_files = [&](const WorkList& found) {
    auto next = found.begin();
    platform::VideoProbe probe(
        [&]() -> std::optional<std::string> {
          if (next == found.end()) return std::nullopt;
          return *next++;
        },
        platform::ProbeTurns::kAllAhead,
        [&plan](std::string_view path, const platform::VideoFacts& facts) {
          return plan.NewName(path, facts);
        });
    while (std::optional<platform::ProbedFile> file = probe.Next()) {
      for (const std::size_t index : plan.Add(std::move(*file))) {
        if (!list.Show(index, plan.Listed(index, 0))) return false;
      }
    }
    return true;
  };
  if (!list_files(work_list)) return Outcome::kNoFailure;
  Outcome collecting = Outcome::kNoFailure;
  std::vector<std::size_t> chosen = list.Choose();
  for (std::vector<std::string> dropped = list.TakeDropped(); !dropped.empty();
       dropped = list.TakeDropped()) {
    // What the batch has searched so far is in collected: a file reached
    // again, by any path, is not listed twice.
    WorkList more;
    const std::unique_ptr<SearchProgress> progress = list.StartSearch();
    collecting = Worse(collecting, Collect(front_end, syntax, dropped, more,
                                           collected, *progress));
    // A search the user stopped adds nothing; the list stays.
    if (!progress->cancelled() && !list_files(more)) return collecting;
    chosen = list.Choose();
  }

  BatchSummary summary;
  for (const PlannedFile& row : plan.rows()) {
    if (row.problem == RowProblem::kCannotOpen) ++summary.failed;
  }
  for (const std::size_t index : chosen) {
    if (index >= plan.rows().size() ||
        plan.rows()[index].problem != RowProblem::kNone) {
      continue;
    }
    const std::optional<RenameOutcome> outcome =
        plan.Rename(index, journal, front_end);
    if (!outcome) break;
    ++(outcome->renamed ? summary.renamed : summary.failed);
    list.ShowOutcome(index, *outcome);
  }
  const std::string recorded = journal ? journal->EndBatch() : std::string();
  summary.skipped =
      static_cast<int>(plan.rows().size()) - summary.renamed - summary.failed;
  const Outcome outcome =
      Worse(collecting,
            summary.failed > 0 ? Outcome::kFileFailed : Outcome::kNoFailure);
  // Only a batch the journal holds can be taken back.
  if (summary.renamed == 0 || recorded.empty()) {
    list.Finish(summary);
    return outcome;
  }
  ReversalList* const undo = list.FinishOfferingUndo(summary);
  if (undo == nullptr) return outcome;
  return Worse(outcome, UndoBatch(recorded, *undo, front_end, *journal));
}

void Print(std::FILE* stream, const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

int RunBatch(FrontEnd& front_end, RenameJournal* journal,
             std::vector<std::string> arguments) {
  std::vector<std::string> table_places =
      CodecTablePlaces(platform::SystemPathSyntax());
  const HelpLines help = front_end.Help();
  const CommandLine command_line = ReadCommandLine(
      CodecTableInUse(table_places), help.without_arguments,
      help.exit_status_two, help.ways, help.way_help, std::move(arguments));
  if (command_line.answered) {
    // Where the system has a terminal for the answer; else they are empty.
    Print(stdout, command_line.output);
    Print(stderr, command_line.error_output);
    return ExitStatus(*command_line.answered);
  }
  const BatchParts parts(front_end, journal, std::move(table_places),
                         command_line.way);
  return ExitStatus(ProcessBatch(
      parts, command_line.undo ? BatchTask::kUndo : BatchTask::kRename,
      command_line.paths));
}

Outcome ProcessBatch(const BatchParts& parts, BatchTask task,
                     const std::vector<std::string>& paths) {
  FrontEnd& front_end = parts.front_end;
  if (task == BatchTask::kUndo) {
    if (parts.journal == kNoJournal) {
      front_end.ShowNothingToUndo();
      return Outcome::kNoFailure;
    }
    return UndoLastBatch(front_end, *parts.journal, parts.way);
  }
  const PathSyntax syntax = platform::SystemPathSyntax();
  const std::string& table_path = CodecTableInUse(parts.table_places);
  if (paths.empty()) {
    std::optional<std::vector<std::string>> chosen =
        front_end.ChoosePaths(parts.way);
    if (!chosen) {
      front_end.ShowAbout(AboutText(table_path));
      return Outcome::kNoFailure;
    }
    if (chosen->empty()) return Outcome::kNoFailure;
    return ProcessBatch(parts, task, *chosen);
  }

  // Ready before the table is loaded; released on every way out, after the
  // lists, which are declared after it and so freed first.
  const platform::VideoLibrary video_library;
  WorkList work_list;
  const ErrorOr<CodecTable> codec_table = LoadCodecTable(table_path);
  if (!codec_table) {
    front_end.ShowCodecTableError(parts.table_places, codec_table.error());
    return Outcome::kNoCodecTable;
  }

  const std::unique_ptr<BatchList> list =
      front_end.StartList(parts.way, AboutText(table_path));
  Collected collected;
  const std::unique_ptr<SearchProgress> progress =
      list ? list->StartSearch() : front_end.StartSearch();
  const Outcome collecting =
      Collect(front_end, syntax, paths, work_list, collected, *progress);
  if (progress->cancelled()) return collecting;

  if (list) {
    return Worse(collecting, ListBatch(parts, syntax, work_list, collected,
                                       *codec_table, paths, *list));
  }
  return Worse(collecting, AskEach(parts, syntax, work_list, *codec_table));
}

}  // namespace kadotag
