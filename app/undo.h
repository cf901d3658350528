#pragma once

#include <string>

#include "app/batch_way.h"
#include "app/front_end.h"
#include "app/outcome.h"
#include "rename/rename_journal.h"

namespace kadotag {

// Takes back the newest recorded batch that renamed anything and was not
// taken back yet: each rename is offered to front_end, and done only while
// the new name still holds the very file that was renamed and the old name
// is free. Those that can't be taken back are shown with their reason.
// way kYes takes back each one that can be without a question. Where the
// front end has a list for it, the renames are shown there at once.
Outcome UndoLastBatch(FrontEnd& front_end, RenameJournal& journal,
                      BatchWay way);

// Takes back the recorded batch (the id its EndBatch told), each rename
// that can be, without a question, showing each in list: the undo of a
// batch the list has just shown.
Outcome UndoBatch(const std::string& batch, ReversalList& list,
                  FrontEnd& front_end, RenameJournal& journal);

}  // namespace kadotag
