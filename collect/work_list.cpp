#include "collect/work_list.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace kadotag {
namespace {

constexpr std::size_t kBlockSize = std::size_t{1} << 20;
constexpr std::size_t kLengthBytes = sizeof(uint32_t);

}  // namespace

WorkList::WorkList() = default;
WorkList::~WorkList() = default;

void WorkList::Add(std::string_view path) {
  const std::size_t needed = kLengthBytes + path.size();
  if (blocks_.empty() || block_size_ - block_used_ < needed) {
    block_size_ = std::max(kBlockSize, needed);
    blocks_.push_back(std::make_unique<char[]>(block_size_));
    block_used_ = 0;
  }
  char* at = blocks_.back().get() + block_used_;
  const auto length = static_cast<uint32_t>(path.size());
  std::memcpy(at, &length, kLengthBytes);
  std::memcpy(at + kLengthBytes, path.data(), path.size());
  entries_.push_back((static_cast<uint64_t>(blocks_.size() - 1) << 32) |
                     block_used_);
  block_used_ += needed;
  settled_ = false;
}

std::size_t WorkList::Count() const {
  Settle();
  return entries_.size();
}

WorkList::Iterator WorkList::begin() const {
  Settle();
  return Iterator(this, 0);
}

WorkList::Iterator WorkList::end() const {
  Settle();
  return Iterator(this, entries_.size());
}

std::string_view WorkList::At(std::size_t index) const {
  return Bytes(entries_[index]);
}

std::string_view WorkList::Bytes(uint64_t entry) const {
  const char* at = blocks_[entry >> 32].get() + (entry & 0xFFFFFFFFu);
  uint32_t length;
  std::memcpy(&length, at, kLengthBytes);
  return std::string_view(at + kLengthBytes, length);
}

// Equal paths sort by arrival, so the first form of each is the one kept.
void WorkList::Settle() const {
  if (settled_) return;
  std::sort(entries_.begin(), entries_.end(), [this](uint64_t a, uint64_t b) {
    const int order = platform::ComparePaths(Bytes(a), Bytes(b));
    return order != 0 ? order < 0 : a < b;
  });
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [this](uint64_t a, uint64_t b) {
                               return platform::ComparePaths(Bytes(a),
                                                             Bytes(b)) == 0;
                             }),
                 entries_.end());
  settled_ = true;
}

}  // namespace kadotag
