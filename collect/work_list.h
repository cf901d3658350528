#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kadotag {

// The paths of the batch, kept in the system's path order without
// duplicates; the first form in which a path arrives is the one kept.
// The path bytes lie packed in large blocks, and the order is settled when
// the list is next read, not on every addition: a list of a million paths
// costs little more than their bytes.
class WorkList {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string;

    std::string operator*() const { return std::string(list_->At(index_)); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const {
      return index_ == other.index_;
    }
    bool operator!=(const Iterator& other) const { return !(*this == other); }

   private:
    friend class WorkList;
    Iterator(const WorkList* list, std::size_t index)
        : list_(list), index_(index) {}
    const WorkList* list_;
    std::size_t index_;
  };

  WorkList();
  ~WorkList();
  WorkList(const WorkList&) = delete;
  WorkList& operator=(const WorkList&) = delete;

  // A path equal to one present adds nothing.
  void Add(std::string_view path);
  std::size_t Count() const;

  Iterator begin() const;
  Iterator end() const;

 private:
  std::string_view At(std::size_t index) const;
  std::string_view Bytes(uint64_t entry) const;
  struct Keyed {
    uint64_t key;
    uint64_t entry;
  };
  bool Before(uint64_t a, uint64_t b) const;
  void SortFrom(Keyed* first, Keyed* last, std::size_t depth) const;
  void Settle() const;

  // Each entry is its block's number (high half) and its offset in the
  // block (low half), where a 4-byte length precedes the path's bytes; so
  // entries grow in the order their paths arrived.
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_size_ = 0;
  std::size_t block_used_ = 0;
  mutable std::vector<uint64_t> entries_;
  mutable bool settled_ = true;
};

}  // namespace kadotag
