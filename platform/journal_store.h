// The file a record of renames is kept in, in the user's own folder for
// such state: lines that any number of runs append to at once, each whole
// with one write. What the lines say is not the store's affair.
// Each backend that keeps a record implements it; the build picks one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "base/error_or.h"

namespace kadotag::platform {

// The folder the record lies in; nothing where the system names none.
std::optional<std::string> JournalFolder();

// One line of the record as read.
struct JournalLine {
  std::string_view text;  // without its line end; empty when not whole
  bool finished = true;   // false for a last line with no line end
  bool whole = true;      // false for a line too long to hold
  uint64_t offset = 0;    // where it starts in the file
};

// Takes a record's lines after its header, in order. The file is read a
// chunk at a time, so a record of any size can be.
using EachJournalLine = std::function<void(const JournalLine& line)>;

// The record opened for reading alone.
class JournalReading {
 public:
  JournalReading(JournalReading&&) noexcept;
  JournalReading& operator=(JournalReading&&) noexcept;
  ~JournalReading();

  // Each time from the start of the same open file, whatever has taken
  // its path since; why reading stopped short, or nothing at its end.
  std::error_code ReadLines(const EachJournalLine& each) const;

  struct Impl;
  explicit JournalReading(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

// A run holds the record shared from its batch's first line to its end, so
// a rewrite, which holds it alone, never drops a batch still running nor a
// line written meanwhile.
class JournalStore {
 public:
  // The record in JournalFolder(). Made before the program starts any
  // thread: it takes the signals that end the program, to make what was
  // appended last.
  JournalStore();
  ~JournalStore();
  JournalStore(const JournalStore&) = delete;
  JournalStore& operator=(const JournalStore&) = delete;

  const std::optional<std::string>& folder() const { return folder_; }
  // Empty without a folder.
  const std::string& path() const { return path_; }

  // An id that no other batch of this run or of any other bears.
  std::string NewBatchId() const;

  // With a folder only: makes it where missing, for the user alone.
  std::error_code MakeFolder();
  // With a folder only: opens the record for appending, never waiting on what
  // stands in its place, and holds it shared. An empty file gets header; one
  // that begins otherwise is refused (KadotagError::kNotAJournal); a last line
  // cut short by a crash or a full disk is ended.
  std::error_code Open(std::string_view header);
  std::error_code Append(std::string_view bytes);
  // Makes what was appended last.
  void Sync();
  // Lets the record go.
  void Close();

  // The open record's size; 0 where it can't be told.
  uint64_t Size() const;
  // Holds the open record alone where no other run holds it, never
  // waiting: a run amid a batch rewrites it at its own end.
  bool HoldAlone();
  // The open record's lines after its header.
  std::error_code ReadLines(const EachJournalLine& each) const;
  // Replaces the record, held alone, with its header and the lines keep
  // lets through, in order, made to last.
  std::error_code Rewrite(const std::function<bool(const JournalLine&)>& keep);

  // The record for reading, as it stands; the reason where it can't be
  // read, also no_such_file_or_directory where there is none yet and
  // KadotagError::kNotAJournal where it begins otherwise than header.
  ErrorOr<JournalReading> OpenToRead(std::string_view header) const;

  struct Impl;

 private:
  std::optional<std::string> folder_;
  std::string path_;
  std::string header_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kadotag::platform
