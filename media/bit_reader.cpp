/*
 * Takes bit fields out of a byte string, keeping its place as a count of bits. Flag and the Golomb
 * readers get their bits through Bits, which checks for the end; Skip checks for itself. A Bits
 * call that fails moves nothing, but a failed Golomb read may already have used up bits.
 */
#include "media/bit_reader.h"

namespace kadotag::media {

// For example, 00 00 03 01 becomes 00 00 01. Zeros are counted afresh after a dropped 03.
std::string UnescapeNalUnit(std::string_view nal) {
  std::string out;
  out.reserve(nal.size());
  int zeros = 0;
  for (const char c : nal) {
    if (zeros >= 2 && c == '\x03') {
      zeros = 0;
      continue;
    }
    zeros = c == '\0' ? zeros + 1 : 0;
    out += c;
  }
  return out;
}

std::optional<uint32_t> BitReader::Bits(int count) {
  if (count < 0 || count > 32 ||
      position_ + static_cast<uint64_t>(count) > bytes_.size() * uint64_t{8}) {
    return std::nullopt;
  }
  uint32_t value = 0;
  for (int i = 0; i < count; ++i, ++position_) {
    const auto byte = static_cast<unsigned char>(bytes_[position_ / 8]);
    value = (value << 1) | ((byte >> (7 - position_ % 8)) & 1u);
  }
  return value;
}

std::optional<bool> BitReader::Flag() {
  const auto bit = Bits(1);
  if (!bit) return std::nullopt;
  return *bit != 0;
}

bool BitReader::Skip(uint64_t count) {
  // Compared by subtraction, as position_ + count could overflow; position_ never passes the end.
  if (count > bytes_.size() * uint64_t{8} - position_) return false;
  position_ += count;
  return true;
}

std::optional<uint32_t> BitReader::UnsignedGolomb() {
  int zeros = 0;
  for (;;) {
    const auto bit = Flag();
    if (!bit) return std::nullopt;
    if (*bit) break;
    if (++zeros > 32) return std::nullopt;
  }
  const auto rest = Bits(zeros);
  if (!rest) return std::nullopt;
  // For the bits 00101, zeros is 2 and rest is 1, giving 4 - 1 + 1 = 4. With 32 zeros only a rest
  // of 0 still fits.
  const uint64_t value = (uint64_t{1} << zeros) - 1 + *rest;
  if (value > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(value);
}

std::optional<int32_t> BitReader::SignedGolomb() {
  const auto code = UnsignedGolomb();
  if (!code) return std::nullopt;
  // 1, 2, 3, 4 ... stand for 1, -1, 2, -2 ...
  const int64_t magnitude = (int64_t{*code} + 1) / 2;
  return static_cast<int32_t>(*code % 2 ? magnitude : -magnitude);
}

}  // namespace kadotag::media
