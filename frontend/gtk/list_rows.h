// The list window's rows, kept compactly: the bytes of each name once,
// folders and codec texts shared by the rows that have them, and every
// shown text made when it is drawn, so a batch of a hundred thousand files
// costs little more than its names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/path_syntax.h"
#include "rename/listed_file.h"

namespace kadotag::frontend {

enum ListColumn {
  kChecked,    // boolean
  kCheckable,  // boolean
  kIcon,       // a warning's icon name on a row that can't be renamed
  kName,
  kFolder,
  // The new name in three parts, so that only its base is ever shortened.
  kNewBase,
  kNewTag,
  kNewExtension,
  kFacts,    // frame size, FourCC and codec name
  kStatus,   // the reason the row can't be renamed, or what became of it
  kTooltip,  // markup: the whole path, new name, facts and status
  kHead,     // a folder's head: the folder, shown once above its files
  kFile,     // boolean: a file's row, not a folder's head
  kListColumns
};

class ListRows {
 public:
  explicit ListRows(PathSyntax syntax) : syntax_(std::move(syntax)) {}

  std::size_t size() const { return rows_.size(); }

  // index may be size(): the row is then added. A row set again starts
  // unchecked.
  void Set(std::size_t index, const ListedFile& file);
  void SetOutcome(std::size_t index, const RenameOutcome& outcome);
  void SetChecked(std::size_t index, bool checked) {
    rows_[index].checked = checked;
  }

  bool checked(std::size_t index) const { return rows_[index].checked; }
  bool checkable(std::size_t index) const;
  // The text of a text column, ready to show.
  std::string Text(std::size_t index, ListColumn column) const;

  // The row's folder, numbered from 0 in the order folders first came.
  std::uint32_t folder(std::size_t index) const { return rows_[index].folder; }
  // The text of a text column of the folder's head.
  std::string FolderText(std::uint32_t folder, ListColumn column) const;

 private:
  enum class Outcome : std::uint8_t { kNone, kRenamed, kFailed };
  struct Row {
    std::unique_ptr<char[]> names;  // the file's name, a NUL, the new name
    std::uint32_t new_name_at = 0;
    // Where the new name's tag starts and ends, from new_name_at.
    std::uint32_t tag_at = 0;
    std::uint32_t extension_at = 0;
    std::uint32_t folder = 0;  // index into folders_
    std::uint32_t facts = 0;   // index into facts_
    // Index into reasons_: why the file can't be opened, or why its rename
    // failed.
    std::uint32_t reason = 0;
    RowProblem problem = RowProblem::kNone;
    Outcome outcome = Outcome::kNone;
    bool checked = false;
  };

  // Texts many rows share, each kept once.
  class Shared {
   public:
    std::uint32_t Add(std::string_view text);
    const std::string& operator[](std::uint32_t at) const { return texts_[at]; }

   private:
    std::deque<std::string> texts_;  // never moved, so the keys hold
    std::unordered_map<std::string_view, std::uint32_t> index_;
  };

  std::string ProblemText(const Row& row) const;
  std::string StatusText(const Row& row) const;
  std::string TooltipText(const Row& row) const;
  std::string_view NewName(const Row& row) const {
    return row.names.get() + row.new_name_at;
  }

  PathSyntax syntax_;
  std::deque<Row> rows_;  // grows without copying a large block
  Shared folders_;        // as on disk
  Shared facts_;          // as shown
  Shared reasons_;        // as shown
};

}  // namespace kadotag::frontend
