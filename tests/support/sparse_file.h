// A file for the readers' tests: chosen bytes at chosen offsets, zeros
// between them up to its size, which may be far larger than memory; every
// read is recorded.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "media/video_facts.h"

namespace kadotag::media {

class SparseFile {
 public:
  explicit SparseFile(std::string bytes) : size_(bytes.size()) {
    parts_[0] = std::move(bytes);
  }
  SparseFile(uint64_t size, std::map<uint64_t, std::string> parts)
      : size_(size), parts_(std::move(parts)) {}

  struct Read {
    uint64_t offset;
    uint64_t size;  // what the read answered
  };

  // Reads at most step bytes a call, as a pipe-like file may.
  ReadAt Reader(std::size_t step = SIZE_MAX) {
    return [this, step](uint64_t offset, char* buffer, std::size_t size) {
      const uint64_t n = offset >= size_
                             ? 0
                             : std::min<uint64_t>({size, step, size_ - offset});
      std::fill_n(buffer, n, '\0');
      for (const auto& [at, bytes] : parts_) {
        const uint64_t begin = std::max(at, offset);
        const uint64_t end = std::min(at + bytes.size(), offset + n);
        if (begin < end) {
          std::memcpy(buffer + (begin - offset), bytes.data() + (begin - at),
                      end - begin);
        }
      }
      reads.push_back({offset, n});
      return static_cast<std::size_t>(n);
    };
  }

  // Whether any read answered a byte of [begin, end).
  bool Touched(uint64_t begin, uint64_t end) const {
    return std::any_of(reads.begin(), reads.end(), [&](const Read& read) {
      return read.offset < end && begin < read.offset + read.size;
    });
  }

  std::vector<Read> reads;

 private:
  uint64_t size_;
  std::map<uint64_t, std::string> parts_;
};

}  // namespace kadotag::media
