// A fresh folder under the system's temporary folder for one test, removed
// with everything in it afterwards.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/win32/ansi_names.h"
#include "platform/win32/handles.h"

namespace kadotag::platform {

class TestFolder {
 public:
  TestFolder() {
    char temp[MAX_PATH + 1];
    const DWORD n = ::GetTempPathA(sizeof temp, temp);
    std::string base(temp, n);
    for (unsigned i = ::GetTickCount();; ++i) {
      path_ = base + "kadotag-test-" + std::to_string(i);
      // Any failure but a name taken leaves the tests' own checks to fail.
      if (::CreateDirectoryA(path_.c_str(), nullptr) ||
          ::GetLastError() != ERROR_ALREADY_EXISTS) {
        break;
      }
    }
  }
  ~TestFolder() { Remove(path_); }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // Full path, no trailing backslash.
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const {
    return path_ + "\\" + name;
  }

  static bool MakeFolder(const std::string& path) {
    return ::CreateDirectoryA(path.c_str(), nullptr) != FALSE;
  }
  static bool MakeFile(const std::string& path,
                       const std::string& bytes = "x") {
    const UniqueFile file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    DWORD written = 0;
    return file.valid() &&
           ::WriteFile(file.get(), bytes.data(),
                       static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }

 private:
  // In Unicode: names the ANSI code page can't hold go as well.
  static void Remove(const std::string& folder) {
    if (const auto wide = Wide(folder)) Remove(*wide);
  }
  static void Remove(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    {
      const UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
      for (bool more = find.valid(); more;
           more = ::FindNextFileW(find.get(), &data)) {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(path);
        } else {
          ::DeleteFileW(path.c_str());
        }
      }
    }
    ::RemoveDirectoryW(folder.c_str());
  }

  std::string path_;
};

// Made through the long-path prefix: the plain calls refuse such depths.
inline bool MakeDeep(const std::string& path, bool folder) {
  const std::optional<std::wstring> wide = Wide(path);
  if (!wide) return false;
  const std::wstring prefixed = L"\\\\?\\" + *wide;
  if (folder) return ::CreateDirectoryW(prefixed.c_str(), nullptr) != FALSE;
  const UniqueFile file(::CreateFileW(prefixed.c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid();
}

// The names a listing hands out.
inline std::set<std::string> NamesOf(FolderListing& listing) {
  std::set<std::string> names;
  while (const auto entry = listing.Next()) names.insert(entry->name);
  return names;
}

}  // namespace kadotag::platform
