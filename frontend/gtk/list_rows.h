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
  kName,
  kFolder,
  kSize,
  kCodec,
  kNewName,  // the proposed name, the reason it can't be renamed, or outcome
  kTooltip,  // markup: the whole path and new name, and the reason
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

 private:
  enum class Outcome : std::uint8_t { kNone, kRenamed, kFailed };
  struct Row {
    std::unique_ptr<char[]> names;  // the file's name, a NUL, the new name
    std::uint32_t new_name_at = 0;
    std::uint32_t folder = 0;  // index into folders_
    std::uint32_t codec = 0;   // index into codecs_
    std::int32_t width = 0;
    std::int32_t height = 0;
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
  std::string NewNameText(const Row& row) const;
  std::string TooltipText(const Row& row) const;

  PathSyntax syntax_;
  std::deque<Row> rows_;  // grows without copying a large block
  Shared folders_;        // as on disk
  Shared codecs_;         // as shown
  Shared reasons_;        // as shown
};

}  // namespace kadotag::frontend
