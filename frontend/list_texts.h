// The texts of a listed batch that every Linux front end shows alike.
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "app/front_end.h"

namespace kadotag {

// Why a row can't be renamed, in the user's language; reason: for
// kCannotOpen, the system's where it gave one.
std::string RowProblemText(RowProblem problem, std::error_code reason);

// "640x480 XVID (XviD MPEG-4)", made safe to show.
std::string FactsText(const Proposal& proposal);
// Its codec part, "XVID (XviD MPEG-4)".
std::string CodecText(const Proposal& proposal);

// "2 renamed, 1 skipped, 0 failed" in the user's language.
std::string SummaryText(const BatchSummary& summary);

// Why a row's rename can't be taken back, in the user's language; failure:
// the system's reason for kFailed, where the program tells it.
std::string ReversalProblemText(const ReversalProposal& reversal,
                                ReversalProblem problem,
                                const std::string& failure);

// "2 taken back, 1 left, 0 failed" in the user's language.
std::string UndoSummaryText(const UndoSummary& summary);

// The paths searched, made safe to show, one after another.
std::string SearchedText(const std::vector<std::string>& searched);

}  // namespace kadotag
