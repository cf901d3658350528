// Owners of the system's handles, each given back exactly once.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <system_error>
#include <utility>

namespace kadotag::platform {

// Traits give Handle, Invalid() (the value that holds nothing) and
// Close(handle).
template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  // A failed call's Invalid() may be passed in too: the owner is then empty and closes nothing.
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, Traits::Invalid())) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    // Moving onto itself would otherwise close the handle and end up holding nothing.
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, Traits::Invalid());
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  Handle get() const { return handle_; }
  bool valid() const { return handle_ != Traits::Invalid(); }
  // Closes what is held first, so the handle passed must not be the one already held. With no
  // argument the owner ends up empty, and a second call closes nothing.
  void Reset(Handle handle = Traits::Invalid()) {
    if (handle_ != Traits::Invalid()) Traits::Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

// A search handle goes back through FindClose, not CloseHandle, hence traits of its own.
struct FindTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { ::FindClose(handle); }
};
using UniqueFind = UniqueHandle<FindTraits>;

// CreateFile reports failure as INVALID_HANDLE_VALUE, not null; a null handle would count as valid
// here.
struct FileTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { ::CloseHandle(handle); }
};
using UniqueFile = UniqueHandle<FileTraits>;

// The reason of the last failed system call on this thread.
inline std::error_code LastError() {
  // Ask before any other system call, which may replace the value.
  return std::error_code(static_cast<int>(::GetLastError()),
                         std::system_category());
}

}  // namespace kadotag::platform
