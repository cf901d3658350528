#pragma once

#include <string>
#include <vector>

#include "app/batch_way.h"
#include "app/front_end.h"
#include "app/outcome.h"
#include "rename/rename_journal.h"

namespace kadotag {

// The program's entry function: the whole run, from the command line (the
// arguments after the program's name) to the last answer, shown by
// front_end. Returns the process's exit status. Renames are recorded in
// journal, where the program keeps one, which --undo then reads.
int RunBatch(FrontEnd& front_end, std::vector<std::string> arguments,
             RenameJournal* journal = nullptr);

// The batch over the paths of the command line, in their order, with the
// codec table at the first of table_places that holds anything (the last
// when none does); with no paths, the about text. way: as the command line
// asked. Renames are recorded in journal, where the program keeps one.
Outcome ProcessBatch(FrontEnd& front_end, const std::vector<std::string>& paths,
                     const std::vector<std::string>& table_places,
                     BatchWay way = BatchWay::kUsual,
                     RenameJournal* journal = nullptr);

}  // namespace kadotag
