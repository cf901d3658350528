// The terminal program's boxes as the program itself words them, in the
// sandbox's language: a test names the kind of box and its path, and the
// sentence comes from the front end's own texts.
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "rename/file_questions.h"
#include "rename/listed_file.h"

namespace kadotag::e2e {

// The warning about path, as the terminal shows it. For a failed rename,
// reason is the system's (none: the file changed since it was shown).
std::string Warning(FileProblem problem, const std::string& path,
                    std::error_code reason = {});

enum class TableProblem { kMissing, kUnreadable };

// The error that ends a run without a codec table, with the places looked
// at in their order.
std::string CodecTableError(TableProblem problem,
                            const std::vector<std::string>& places);

// The question about one proposal, its prompt and the answer's line end.
std::string Question(const Proposal& proposal);

// The line about a named path where nothing stands.
std::string MissingPath(const std::string& path);

// The report that the user stopped the batch.
std::string Stopped();

// Why a row of a listed batch can't be renamed, as its line says; reason:
// for kCannotOpen, the system's where it gave one.
std::string RowProblemLine(RowProblem problem, std::error_code reason = {});

// The line on standard error that ends a run which renamed or skipped
// files.
std::string SummaryLine(int renamed, int skipped, int failed);

}  // namespace kadotag::e2e
