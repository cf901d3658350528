/*
 * Finds a video's frame size by reading its sequence header bit by bit. The H.264 and H.265
 * readers first remove the escape bytes, then step through each field before the size, because
 * variable-length codes leave no fixed offset to jump to. Both end in Cropped, which turns coded
 * size and cropping into the answer. The MPEG reader needs only fixed positions and no unescaping.
 * A field that is missing or out of range ends the reading with nothing, since a misread field
 * would shift all that follow.
 */
#include "media/sequence_headers.h"

#include <string>

#include "media/bit_reader.h"

namespace kadotag::media {
namespace {

// A parameter set's fields of interest lie well within this; escaping no more
// keeps a long unit cheap.
constexpr std::size_t kParameterSetBytes = 1024;

// Both sizes of a frame from its coded size and cropping, all in samples;
// nothing when the cropping takes all of it or a size is out of range.
std::optional<FrameSize> Cropped(uint64_t width, uint64_t height,
                                 uint64_t crop_x, uint64_t crop_y) {
  // The first two tests come first so that the unsigned subtractions can't wrap. They also refuse
  // a coded size of 0, since a crop of 0 is not below it.
  if (crop_x >= width || crop_y >= height || width - crop_x > UINT32_MAX ||
      height - crop_y > UINT32_MAX) {
    return std::nullopt;
  }
  return FrameSize{static_cast<uint32_t>(width - crop_x),
                   static_cast<uint32_t>(height - crop_y)};
}

// The profiles whose SPS carries the chroma format and bit depths.
bool HasChromaFormat(uint32_t profile) {
  // A profile wrongly left out here would have its chroma format read as the next field, and the
  // size would come from the wrong bits.
  switch (profile) {
    case 44:
    case 83:
    case 86:
    case 100:
    case 110:
    case 118:
    case 122:
    case 128:
    case 134:
    case 135:
    case 138:
    case 139:
    case 144:
    case 244:
      return true;
    default:
      return false;
  }
}

// Moves the reader past one list of size entries. The scales themselves are dropped, but they have
// to be computed, because a scale of 0 ends the codes early: a first delta of -8 gives 8 - 8 = 0,
// and the other entries take no bits.
bool SkipScalingList(BitReader& bits, int size) {
  int last = 8;
  int next = 8;
  for (int i = 0; i < size; ++i) {
    if (next != 0) {
      const auto delta = bits.SignedGolomb();
      if (!delta || *delta < -128 || *delta > 127) return false;
      // Adding 256 keeps the sum positive before the remainder: 8 - 128 + 256 = 136.
      next = (last + *delta + 256) % 256;
    }
    if (next != 0) last = next;
  }
  return true;
}

}  // namespace

std::optional<FrameSize> H264SpsFrameSize(std::string_view nal) {
  // The mask keeps the forbidden bit and the five type bits but drops the two reference bits, so
  // 0x67 and 0x27 both pass while 0xE7 fails.
  if (nal.empty() || (nal[0] & 0x9F) != 0x07) return std::nullopt;
  const std::string rbsp = UnescapeNalUnit(nal.substr(1, kParameterSetBytes));
  BitReader bits(rbsp);
  const auto profile = bits.Bits(8);
  if (!profile || !bits.Skip(16)) return std::nullopt;  // flags and level
  const auto id = bits.UnsignedGolomb();
  if (!id || *id > 31) return std::nullopt;
  // Profiles that don't store a chroma format are 4:2:0, which is format 1.
  uint32_t chroma_format = 1;
  bool separate_planes = false;
  if (HasChromaFormat(*profile)) {
    const auto format = bits.UnsignedGolomb();
    if (!format || *format > 3) return std::nullopt;
    chroma_format = *format;
    if (chroma_format == 3) {
      const auto separate = bits.Flag();
      if (!separate) return std::nullopt;
      separate_planes = *separate;
    }
    const auto luma_depth = bits.UnsignedGolomb();
    const auto chroma_depth = bits.UnsignedGolomb();
    // Depths are stored less 8, so 6 stands for 14 bits. The skipped bit is the transform bypass
    // flag.
    if (!luma_depth || *luma_depth > 6 || !chroma_depth || *chroma_depth > 6 ||
        !bits.Skip(1)) {
      return std::nullopt;
    }
    const auto matrices = bits.Flag();
    if (!matrices) return std::nullopt;
    if (*matrices) {
      // Six lists of 16 entries come first, then two of 64, or six of 64 in 4:4:4. A list that is
      // not present takes only its flag.
      for (int i = 0; i < (chroma_format == 3 ? 12 : 8); ++i) {
        const auto present = bits.Flag();
        if (!present) return std::nullopt;
        if (*present && !SkipScalingList(bits, i < 6 ? 16 : 64)) {
          return std::nullopt;
        }
      }
    }
  }
  const auto frame_num_bits = bits.UnsignedGolomb();
  const auto order_type = bits.UnsignedGolomb();
  if (!frame_num_bits || *frame_num_bits > 12 || !order_type ||
      *order_type > 2) {
    return std::nullopt;
  }
  // Type 2 stores nothing more, so it has no branch.
  if (*order_type == 0) {
    const auto order_bits = bits.UnsignedGolomb();
    if (!order_bits || *order_bits > 12) return std::nullopt;
  } else if (*order_type == 1) {
    if (!bits.Skip(1) || !bits.SignedGolomb() || !bits.SignedGolomb()) {
      return std::nullopt;
    }
    const auto cycle = bits.UnsignedGolomb();
    // The limit also bounds the loop below.
    if (!cycle || *cycle > 255) return std::nullopt;
    for (uint32_t i = 0; i < *cycle; ++i) {
      if (!bits.SignedGolomb()) return std::nullopt;
    }
  }
  const auto references = bits.UnsignedGolomb();
  if (!references || !bits.Skip(1)) return std::nullopt;
  const auto width_mbs = bits.UnsignedGolomb();
  const auto height_units = bits.UnsignedGolomb();
  const auto frames_only = bits.Flag();
  if (!width_mbs || !height_units || !frames_only) return std::nullopt;
  // Adaptive frame/field coding, then direct 8x8 inference.
  if (!bits.Skip(*frames_only ? 1 : 2)) return std::nullopt;
  const auto cropping = bits.Flag();
  if (!cropping) return std::nullopt;
  uint64_t crop[4] = {0, 0, 0, 0};  // left, right, top, bottom
  if (*cropping) {
    for (uint64_t& edge : crop) {
      const auto value = bits.UnsignedGolomb();
      if (!value) return std::nullopt;
      edge = *value;
    }
  }
  // A field's map unit is half a frame's height.
  const uint64_t fields = *frames_only ? 1 : 2;
  // Sizes are stored less one, in macroblocks of 16 samples: 119 gives 120 * 16 = 1920. Widening
  // before the addition keeps large values from wrapping at 32 bits.
  const uint64_t width = (uint64_t{*width_mbs} + 1) * 16;
  const uint64_t height = (uint64_t{*height_units} + 1) * 16 * fields;
  // Cropping counts in chroma samples, and in field rows for fields.
  uint64_t unit_x = 1;
  uint64_t unit_y = fields;
  // Monochrome and separately coded planes have no subsampled chroma, so they keep units of one
  // sample and one row per field. In 4:2:0 with fields a vertical unit is 4 rows: a bottom crop of
  // 2 takes 8 rows, and 1088 becomes 1080.
  if (!separate_planes && chroma_format != 0) {
    unit_x = chroma_format == 3 ? 1 : 2;
    unit_y *= chroma_format == 1 ? 2 : 1;
  }
  return Cropped(width, height, unit_x * (crop[0] + crop[1]),
                 unit_y * (crop[2] + crop[3]));
}

std::optional<FrameSize> HevcSpsFrameSize(std::string_view nal) {
  // The mask keeps the forbidden bit and the six type bits; the lowest bit belongs to the layer
  // ID, which is not checked.
  if (nal.size() < 2 || (nal[0] & 0xFE) != 33 << 1) return std::nullopt;
  const std::string rbsp = UnescapeNalUnit(nal.substr(2, kParameterSetBytes));
  BitReader bits(rbsp);
  // The video parameter set's ID, then the count of sub-layers.
  if (!bits.Skip(4)) return std::nullopt;
  const auto sub_layers = bits.Bits(3);
  if (!sub_layers || *sub_layers > 6 || !bits.Skip(1)) return std::nullopt;
  // The general profile, tier and level, then which sub-layers have theirs.
  if (!bits.Skip(96)) return std::nullopt;
  // The flags of all sub-layers come before the data of the first, so they must be remembered
  // until the loop that skips the data.
  bool profile_present[8] = {};
  bool level_present[8] = {};
  for (uint32_t i = 0; i < *sub_layers; ++i) {
    const auto profile = bits.Flag();
    const auto level = bits.Flag();
    if (!profile || !level) return std::nullopt;
    profile_present[i] = *profile;
    level_present[i] = *level;
  }
  // The flag pairs are filled up to eight when there are sub-layers: three take 6 bits, then 2 * 5
  // = 10 bits of filler.
  if (*sub_layers > 0 && !bits.Skip(2 * (8 - *sub_layers))) {
    return std::nullopt;
  }
  for (uint32_t i = 0; i < *sub_layers; ++i) {
    if ((profile_present[i] && !bits.Skip(88)) ||
        (level_present[i] && !bits.Skip(8))) {
      return std::nullopt;
    }
  }
  const auto id = bits.UnsignedGolomb();
  const auto chroma_format = bits.UnsignedGolomb();
  if (!id || *id > 15 || !chroma_format || *chroma_format > 3) {
    return std::nullopt;
  }
  bool separate_planes = false;
  if (*chroma_format == 3) {
    const auto separate = bits.Flag();
    if (!separate) return std::nullopt;
    separate_planes = *separate;
  }
  // Unlike H.264, these are plain sample counts, neither in blocks nor less one.
  const auto width = bits.UnsignedGolomb();
  const auto height = bits.UnsignedGolomb();
  const auto window = bits.Flag();
  if (!width || !height || !window) return std::nullopt;
  uint64_t crop[4] = {0, 0, 0, 0};  // left, right, top, bottom
  if (*window) {
    for (uint64_t& edge : crop) {
      const auto value = bits.UnsignedGolomb();
      if (!value) return std::nullopt;
      edge = *value;
    }
  }
  // The window counts in chroma samples.
  uint64_t unit_x = 1;
  uint64_t unit_y = 1;
  if (!separate_planes) {
    unit_x = *chroma_format == 1 || *chroma_format == 2 ? 2 : 1;
    unit_y = *chroma_format == 1 ? 2 : 1;
  }
  return Cropped(*width, *height, unit_x * (crop[0] + crop[1]),
                 unit_y * (crop[2] + crop[3]));
}

std::optional<FrameSize> MpegSequenceFrameSize(std::string_view header,
                                               std::string_view extension) {
  BitReader bits(header);
  // Not const, because the extension's high bits are merged in below.
  auto width = bits.Bits(12);
  auto height = bits.Bits(12);
  if (!width || !height) return std::nullopt;
  if (!extension.empty()) {
    BitReader more(extension);
    // Extension ID, profile and level, progressive, chroma format.
    if (!more.Skip(4 + 8 + 1 + 2)) return std::nullopt;
    const auto width_high = more.Bits(2);
    const auto height_high = more.Bits(2);
    if (!width_high || !height_high) return std::nullopt;
    *width |= *width_high << 12;
    *height |= *height_high << 12;
  }
  // Tested only after the merge: a width of 4096 has twelve zero low bits and is valid with its
  // high bits.
  if (*width == 0 || *height == 0) return std::nullopt;
  return FrameSize{*width, *height};
}

// The extension ID is the top four bits: 0x14 gives 1, 0x23 gives 2. MpegSequenceFrameSize skips
// the ID unchecked, so ask this first.
bool IsMpegSequenceExtension(std::string_view unit) {
  return !unit.empty() && static_cast<unsigned char>(unit[0]) >> 4 == 1;
}

}  // namespace kadotag::media
