// Path order, lower-casing and display escaping on Linux.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/linux/invisible_table.h"
#include "platform/text.h"

namespace kadotag::platform {
namespace {

unsigned char AsciiLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Length of the valid UTF-8 sequence at s[i] that is no control character,
// or 0.
std::size_t PrintableSequence(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(s[k]);
  };
  const unsigned char lead = byte(i);
  // TAB may stand in a codec name and shows as what it is.
  if ((lead >= 0x20 && lead < 0x7F) || lead == '\t') return 1;
  std::size_t length = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMinimum[length] || code > 0x10FFFF) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;
  if (code >= 0x80 && code <= 0x9F) return 0;  // C1 controls drive terminals
  return length;
}

// Characters that show nothing of themselves or reorder what follows, so a
// name holding them could pass for another.
bool IsDisguise(char32_t code) {
  const auto after = std::upper_bound(
      std::begin(kInvisibleCharacters), std::end(kInvisibleCharacters), code,
      [](char32_t c, const CodeRange& range) { return c < range.first; });
  return after != std::begin(kInvisibleCharacters) &&
         code <= std::prev(after)->last;
}

char32_t DecodeSequence(std::string_view s) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(s[k]);
  };
  char32_t code = s.size() == 1   ? byte(0)
                  : s.size() == 2 ? byte(0) & 0x1F
                  : s.size() == 3 ? byte(0) & 0x0F
                                  : byte(0) & 0x07;
  for (std::size_t k = 1; k < s.size(); ++k)
    code = (code << 6) | (byte(k) & 0x3F);
  return code;
}

}  // namespace

int ComparePaths(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  // Paths of one batch share long prefixes, and equal bytes are equal
  // ignoring case too: skip them a word at a time.
  while (i + 8 <= n && std::memcmp(a.data() + i, b.data() + i, 8) == 0) i += 8;
  for (; i < n; ++i) {
    const unsigned char x = AsciiLower(static_cast<unsigned char>(a[i]));
    const unsigned char y = AsciiLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Equal but for case: two different files here, so order them by bytes.
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::optional<uint64_t> PathOrderKey(std::string_view path, std::size_t at) {
  uint64_t key = 0;
  for (std::size_t i = at; i < at + 8; ++i) {
    key =
        (key << 8) |
        (i < path.size() ? AsciiLower(static_cast<unsigned char>(path[i])) : 0);
  }
  return key;
}

void LowerAnsi(std::string& text) {
  for (char& c : text)
    c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
}

std::string ForDisplay(std::string_view bytes) {
  // One-to-one: a backslash is doubled, so no name can look like another's
  // escape.
  std::string shown;
  shown.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    // Printable ASCII shows as it is: a run of it is taken at once.
    std::size_t plain = i;
    while (plain < bytes.size() && bytes[plain] >= 0x20 &&
           bytes[plain] < 0x7F && bytes[plain] != '\\') {
      ++plain;
    }
    shown.append(bytes.substr(i, plain - i));
    i = plain;
    if (i == bytes.size()) break;
    const std::size_t n = PrintableSequence(bytes, i);
    const std::string_view sequence = bytes.substr(i, n);
    char escaped[16];
    if (n == 0) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X",
                    static_cast<unsigned char>(bytes[i]));
      shown += escaped;
      ++i;
      continue;
    }
    if (sequence == "\\") {
      shown += "\\\\";
    } else if (const char32_t code = DecodeSequence(sequence);
               n > 1 && IsDisguise(code)) {
      std::snprintf(escaped, sizeof escaped,
                    code > 0xFFFF ? "\\U%08X" : "\\u%04X",
                    static_cast<unsigned>(code));
      shown += escaped;
    } else {
      shown.append(sequence);
    }
    i += n;
  }
  return shown;
}

}  // namespace kadotag::platform
