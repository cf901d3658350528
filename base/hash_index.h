// Numbers kept by a hash of their key, in one flat table: a lookup costs a
// probe or two, not a node per entry. The caller tells equal keys apart.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kadotag {

class HashIndex {
 public:
  // The first number kept under hash whose key same() finds equal; where
  // there is none, number is kept under hash and nothing is returned.
  template <typename Same>
  std::optional<uint32_t> FindOrAdd(std::size_t hash, uint32_t number,
                                    Same same) {
    if ((used_ + 1) * 2 > slots_.size()) Grow(slots_.size() * 2);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (; slots_[at].kept; at = (at + 1) & mask) {
      if (slots_[at].hash == hash && same(slots_[at].number)) {
        return slots_[at].number;
      }
    }
    slots_[at] = {hash, number, true};
    ++used_;
    return std::nullopt;
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    uint32_t number = 0;
    bool kept = false;
  };

  void Grow(std::size_t size) {
    size = std::max<std::size_t>(size, 16);
    std::vector<Slot> old(size);
    old.swap(slots_);
    const std::size_t mask = size - 1;
    for (const Slot& slot : old) {
      if (!slot.kept) continue;
      std::size_t at = slot.hash & mask;
      while (slots_[at].kept) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace kadotag
