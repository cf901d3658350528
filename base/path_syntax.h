// How path text is split: the delimiter, the drive rule and the bytes that
// start a double-byte character. Pure functions over bytes, the same on every
// system; the system's own values come from platform::SystemPathSyntax().
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kadotag {

struct PathSyntax {
  char delimiter = '/';
  // "X:" and "\\server\share" prefixes; ':' ends a drive part.
  bool drive_parts = false;
  // Bytes that a file name cannot hold (outside double-byte characters).
  std::array<bool, 256> not_in_names{};

  // Lead bytes of the ANSI code page's double-byte characters.
  bool IsLead(char c) const {
    return lead_bytes_[static_cast<unsigned char>(c)];
  }
  bool HasLeadBytes() const { return has_lead_bytes_; }
  void AddLeadByte(unsigned char c) {
    lead_bytes_[c] = true;
    has_lead_bytes_ = true;
  }

 private:
  std::array<bool, 256> lead_bytes_{};
  bool has_lead_bytes_ = false;
};

// The syntax of the two systems, without lead bytes.
PathSyntax PosixPathSyntax();
PathSyntax WindowsPathSyntax();
// Code page 932 lead bytes: 0x81-0x9F and 0xE0-0xFC.
void AddCp932LeadBytes(PathSyntax& syntax);

// Position of the last byte of s for which is_stop holds that is not the
// second byte of a double-byte character.
template <typename Stop>
std::optional<std::size_t> FindLastSingle(const PathSyntax& syntax,
                                          std::string_view s, Stop is_stop) {
  // Without double-byte characters every byte stands alone: the last one
  // found from the end is the answer.
  if (!syntax.HasLeadBytes()) {
    for (std::size_t i = s.size(); i > 0; --i) {
      if (is_stop(s[i - 1])) return i - 1;
    }
    return std::nullopt;
  }
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (syntax.IsLead(s[i]) && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (is_stop(s[i])) last = i;
  }
  return last;
}

// Last delimiter of a path.
std::optional<std::size_t> LastDelimiter(const PathSyntax& syntax,
                                         std::string_view path);

// Whether the last byte is a delimiter that is no second byte.
bool EndsInDelimiter(const PathSyntax& syntax, std::string_view path);

// Up to and including the last delimiter (or drive colon); may be empty.
std::string_view FolderPart(const PathSyntax& syntax, std::string_view path);
std::string_view FileNamePart(const PathSyntax& syntax, std::string_view path);

// From the extension's dot to the end; empty when the name has none.
std::string_view Extension(const PathSyntax& syntax, std::string_view name);
std::string_view BaseName(const PathSyntax& syntax, std::string_view name);

// "X:", "\\server\share", or empty.
std::string_view DrivePart(const PathSyntax& syntax, std::string_view path);

}  // namespace kadotag
