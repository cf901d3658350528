// The whole batch probed before anything moves: each file's facts and
// proposed name, or the problem that bars its rename.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/path_syntax.h"
#include "platform/files.h"
#include "platform/video.h"
#include "rename/codec_table.h"
#include "rename/listed_file.h"
#include "rename/rename_journal.h"

namespace kadotag {

struct PlannedFile {
  std::string path;
  // Held from the probe to the rename, so a file changed on disk meanwhile
  // is refused.
  std::optional<platform::PinnedFile> pin;
  platform::VideoFacts facts;
  bool facts_read = false;
  std::string codec_name;  // as it goes into the new name
  std::string new_name;
  RowProblem problem = RowProblem::kNone;
};

class BatchPlan {
 public:
  BatchPlan(const PathSyntax& syntax, const CodecTable& table);

  // Adds the row of a probed file. Returns the rows whose problem changed by
  // it: the new row's own index first, then any earlier row that would now
  // get the same name.
  std::vector<std::size_t> Add(platform::ProbedFile file);

  const std::vector<PlannedFile>& rows() const { return rows_; }

  // The row as the front end shows it; count 0 while files are still added.
  ListedFile Listed(std::size_t index, int count) const;

  // Renames the row's file to its new name; the reason of a failure is the
  // system's. The rename is recorded in journal, where there is one.
  RenameOutcome Rename(std::size_t index,
                       RenameJournal* journal = nullptr) const;

 private:
  void Propose(PlannedFile& row) const;

  const PathSyntax& syntax_;
  const CodecTable& table_;
  std::vector<PlannedFile> rows_;
  // Each new path's first row.
  std::unordered_map<std::string, std::size_t> targets_;
};

}  // namespace kadotag
