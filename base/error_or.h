// A value, or the reason it could not be had.
#pragma once

#include <optional>
#include <system_error>
#include <utility>

namespace kadotag {

// Holds either a value or an error code. The code may be empty where a
// failure has no reason of the system's own (bytes that are no AVI file):
// what failed is then told by where it failed.
template <typename T>
class ErrorOr {
 public:
  ErrorOr(T value) : value_(std::move(value)) {}     // NOLINT: implicit
  ErrorOr(std::error_code error) : error_(error) {}  // NOLINT: implicit
  ErrorOr(std::errc error) : error_(std::make_error_code(error)) {}  // NOLINT

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

  T value_or(T fallback) const { return value_ ? *value_ : fallback; }

  // Empty while there is a value.
  std::error_code error() const { return error_; }

 private:
  std::optional<T> value_;
  std::error_code error_;
};

// What a call that hands out nothing but its success holds.
struct Success {};

}  // namespace kadotag
