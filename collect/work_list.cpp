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
bool WorkList::Before(uint64_t a, uint64_t b) const {
  const int order = platform::ComparePaths(Bytes(a), Bytes(b));
  return order != 0 ? order < 0 : a < b;
}

// Paths that agree up to depth, sorted by their next eight bytes and each
// run of equal ones by the bytes after: most comparisons are then of two
// numbers side by side, not of two paths' bytes wherever they lie. Runs wait
// on a list, not on the stack: paths of a deep tree are long.
void WorkList::SortFrom(Keyed* first, Keyed* last, std::size_t depth) const {
  constexpr std::ptrdiff_t kFewForKeys = 16;
  const auto by_paths = [this](const Keyed& a, const Keyed& b) {
    return Before(a.entry, b.entry);
  };
  struct Range {
    Keyed* first;
    Keyed* last;
    std::size_t depth;
  };
  std::vector<Range> ranges{{first, last, depth}};
  while (!ranges.empty()) {
    const Range range = ranges.back();
    ranges.pop_back();
    if (range.last - range.first < kFewForKeys) {
      std::sort(range.first, range.last, by_paths);
      continue;
    }
    for (Keyed* each = range.first; each != range.last; ++each) {
      each->key = *platform::PathOrderKey(Bytes(each->entry), range.depth);
    }
    std::sort(range.first, range.last,
              [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (Keyed* run = range.first; run != range.last;) {
      Keyed* run_end = run + 1;
      while (run_end != range.last && run_end->key == run->key) ++run_end;
      if ((run->key & 0xFF) != 0) {
        ranges.push_back({run, run_end, range.depth + 8});
      } else {
        // Every path of the run has ended: they differ in letter case at
        // most.
        std::sort(run, run_end, by_paths);
      }
      run = run_end;
    }
  }
}

void WorkList::Settle() const {
  if (settled_) return;
  if (entries_.size() > 1 && platform::PathOrderKey(Bytes(entries_[0]), 0)) {
    // The bytes every path begins with decide nothing.
    const std::string_view head = Bytes(entries_[0]);
    std::size_t shared = head.size();
    for (const uint64_t entry : entries_) {
      const std::string_view path = Bytes(entry);
      shared = std::mismatch(head.begin(), head.begin() + shared, path.begin(),
                             path.end())
                   .first -
               head.begin();
    }
    std::vector<Keyed> keyed(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      keyed[i].entry = entries_[i];
    }
    SortFrom(keyed.data(), keyed.data() + keyed.size(), shared);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      entries_[i] = keyed[i].entry;
    }
  } else {
    std::sort(entries_.begin(), entries_.end(),
              [this](uint64_t a, uint64_t b) { return Before(a, b); });
  }
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [this](uint64_t a, uint64_t b) {
                               return platform::ComparePaths(Bytes(a),
                                                             Bytes(b)) == 0;
                             }),
                 entries_.end());
  settled_ = true;
}

}  // namespace kadotag
