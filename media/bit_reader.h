// Reading the bit fields of codec headers: fixed-width fields and the
// exp-Golomb codes of H.264 and H.265 parameter sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kadotag::media {

// A NAL unit's payload without its emulation prevention bytes (the 03 of
// every 00 00 03).
std::string UnescapeNalUnit(std::string_view nal);

class BitReader {
 public:
  explicit BitReader(std::string_view bytes) : bytes_(bytes) {}
  // It keeps a view: a temporary string would be gone before the reads.
  explicit BitReader(std::string&&) = delete;

  // Up to 32 bits, most significant first; nothing past the end.
  std::optional<uint32_t> Bits(int count);
  std::optional<bool> Flag();
  bool Skip(uint64_t count);
  // ue(v) and se(v); nothing for a code longer than 32 bits.
  std::optional<uint32_t> UnsignedGolomb();
  std::optional<int32_t> SignedGolomb();

 private:
  std::string_view bytes_;
  uint64_t position_ = 0;  // in bits
};

}  // namespace kadotag::media
