// The terminal program's output read back by kind: which box came, about
// which file, with which system reason or proposed name; which row could not
// be renamed and why; the batch's counts. The sentences themselves are held
// by the golden tests (conventions_test.cpp, list_texts_test.cpp), not made
// again here from the program's own texts.
#pragma once

#include <string>
#include <system_error>
#include <vector>

#include "rename/listed_file.h"

namespace kadotag::e2e {

// The boxes of a run's output, one line each: the box's kind ("warning",
// "error", "question", "information"), then what it names:
//   warning /w/a.avi (the system's reason, where the box gives one)
//   error /places/looked/at ...
//   question /w/a.avi 1/2 -> a(64x48 XviD MPEG-4).avi
// A box about no file (the stopped batch) is its kind alone.
std::string Shown(const std::string& output);

// Shown's line for a warning about path; reason: the system's, where the
// box gives one.
std::string WarnedAbout(const std::string& path, std::error_code reason = {});

// Shown's line for the error that ends a run without a codec table.
std::string CodecTableError(const std::vector<std::string>& places);

// Shown's line for the question about path, the position-th of count files.
std::string Asked(const std::string& path, int position, int count,
                  const std::string& new_name);

// Shown's line for the report that the user stopped the batch.
std::string Stopped();

// The terminal program's lines with each sentence about a row, a path or
// the batch read back as its kind, the rest as it is:
//   kadotag: /w/gone.avi: [missing]
//   /w/b.avi: 64x48 XVID (XviD MPEG-4) -> b.avi: [same name]
//   /w/junk.avi: [cannot open (the system's reason, where it gave one)]
//   kadotag: [summary 2 4 1]
std::string Kinds(const std::string& lines);

// Kinds' line about a named path where nothing stands.
std::string MissingPath(const std::string& path);

// Kinds' words for why a row of a listed batch can't be renamed; reason:
// for kCannotOpen, the system's where it gave one.
std::string RowProblemLine(RowProblem problem, std::error_code reason = {});

// Kinds' line that ends a run which renamed or skipped files.
std::string SummaryLine(int renamed, int skipped, int failed);

}  // namespace kadotag::e2e
