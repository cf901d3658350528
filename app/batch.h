#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/batch_way.h"
#include "app/front_end.h"
#include "app/outcome.h"
#include "rename/rename_journal.h"

namespace kadotag {

// The program's entry function: the whole run, from the command line (the
// arguments after the program's name) to the last answer, shown by
// front_end. Returns the process's exit status. Renames are recorded in
// journal, which --undo then reads; kNoJournal where the program keeps none.
int RunBatch(FrontEnd& front_end, RenameJournal* journal,
             std::vector<std::string> arguments);

// What every batch of a run works with, each part named once when the run
// starts; none has a default, so no way into a batch can leave one out.
struct BatchParts {
  BatchParts(FrontEnd& front_end, RenameJournal* journal,
             std::vector<std::string> table_places, BatchWay way)
      : front_end(front_end),
        journal(journal),
        table_places(std::move(table_places)),
        way(way) {}

  FrontEnd& front_end;
  RenameJournal* journal;  // kNoJournal where the program keeps none
  // Where the codec table may lie, in the order they count: the first that
  // holds anything is read (the last when none does).
  std::vector<std::string> table_places;
  BatchWay way;  // as the command line asked
};

enum class BatchTask {
  kRename,  // the files the paths name, and those in the folders they name
  kUndo,    // the newest recorded batch taken back
};

// The one way into a batch, whoever asks for it: the command line, or the
// paths a front end gathers (chosen in its chooser, dropped on its list).
// Renaming with no paths asks the front end to choose some; where it has no
// chooser, the about text is shown instead.
Outcome ProcessBatch(const BatchParts& parts, BatchTask task,
                     const std::vector<std::string>& paths);

}  // namespace kadotag
