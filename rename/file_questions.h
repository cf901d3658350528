// What one file's turn asks of the user and tells them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "rename/journal_problem.h"

namespace kadotag {

enum class Answer { kYes, kNo, kCancel };

// One file's rename as it is put to the user. The bytes are the file's own,
// not yet made safe for display.
struct Proposal {
  std::string_view path;
  int32_t width = 0;
  int32_t height = 0;
  std::string_view fourcc;      // or the codec ID that stands for it
  std::string_view codec_name;  // as it goes into the new name
  std::string_view new_name;
  int position = 0;  // 1 for the first file of the batch
  int count = 0;
};

// Why a file of the batch is passed over.
enum class FileProblem {
  kCannotOpen,    // no video file read here, or one that can't be read
  kCannotRename,  // the answer was Yes and the rename failed
};

class FileQuestions {
 public:
  virtual ~FileQuestions() = default;

  // Yes renames, No passes the file over, Cancel stops the batch. A question
  // that can't be put counts as No.
  virtual Answer Ask(const Proposal& proposal) = 0;
  // reason: the system's, where it gave one (else empty).
  virtual void Warn(const std::string& path, FileProblem problem,
                    std::error_code reason) = 0;
  // Asked by programs that keep a record of their renames, once a batch,
  // before the first rename whose record can't be written: Yes goes on
  // renaming without it, No or Cancel stops the batch.
  virtual Answer AskGoOnWithoutJournal(const JournalProblem& /*problem*/) {
    return Answer::kNo;
  }
};

}  // namespace kadotag
