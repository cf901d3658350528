// The whole batch probed before anything moves: each file's facts and
// proposed name, or the problem that bars its rename.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/hash_index.h"
#include "base/path_syntax.h"
#include "platform/files.h"
#include "platform/video.h"
#include "rename/codec_table.h"
#include "rename/file_naming.h"
#include "rename/listed_file.h"
#include "rename/rename_journal.h"

namespace kadotag {

// A row keeps only what its new name is made from: a whole batch is listed
// at once, and the name is made again whenever it is needed.
struct PlannedFile {
  // Held from the probe to the rename, so a file changed on disk meanwhile
  // is refused; it carries the path.
  std::optional<platform::PinnedFile> pin;
  std::string unpinned_path;   // the path of a file that could not be pinned
  platform::VideoFacts facts;  // where pinned
  RowProblem problem = RowProblem::kNone;
  std::error_code reason;  // for kCannotOpen, the system's where it gave one

  const std::string& path() const { return pin ? pin->path() : unpinned_path; }
};

class BatchPlan {
 public:
  BatchPlan(const PathSyntax& syntax, const CodecTable& table);

  // Room for the rows of a batch of count files, made at once. The table of
  // new paths grows as rows come: made whole, it would hold up the first.
  void Reserve(std::size_t count) { rows_.reserve(count); }

  // The new name a file of the batch would get from its facts; empty for
  // none. Safe on any thread, as a probe asks it.
  std::string NewName(std::string_view path,
                      const platform::VideoFacts& facts) const;

  // Adds the row of a probed file. Returns the rows whose problem changed by
  // it: the new row's own index first, then any earlier row that would now
  // get the same name.
  std::vector<std::size_t> Add(platform::ProbedFile file);

  const std::vector<PlannedFile>& rows() const { return rows_; }

  // The row as the front end shows it; count 0 while files are still added.
  // Its codec name and new name last until the next call.
  ListedFile Listed(std::size_t index, int count) const;

  // Renames the row's file to its new name; the reason of a failure is the
  // system's. The rename is recorded in journal, unless that is kNoJournal;
  // nothing when it can't be and the user, asked, stops the batch.
  std::optional<RenameOutcome> Rename(std::size_t index, RenameJournal* journal,
                                      FileQuestions& questions) const;

 private:
  RowProblem Problem(const PlannedFile& row, const FileNaming& naming) const;
  std::string Target(const PlannedFile& row) const;
  // The names of the row at index, kept for Listed.
  void KeepNames(std::size_t index, FileNaming naming) const;

  const PathSyntax& syntax_;
  const CodecTable& table_;
  std::vector<PlannedFile> rows_;
  // The rows that can be renamed, by their new path's hash: the first row
  // of each new path.
  HashIndex targets_;
  // The names of one row, the one added or listed last: made once for its
  // adding and its listing.
  mutable std::size_t named_row_ = SIZE_MAX;
  mutable FileNaming naming_;
  // A row never pinned has no names; its proposal points into these.
  const FileNaming unnamed_;
};

}  // namespace kadotag
