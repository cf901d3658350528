// A value, or the reason it could not be had.
#pragma once

#include <cassert>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

#include "base/kadotag_error.h"

namespace kadotag {

// Holds either a value or an error code. Every failure has a reason: the
// system's, or one of the program's own (KadotagError) where the system has
// none. Reading the value of a failure, or the reason of a value, is a
// mistake of the caller's, caught by an assertion.
template <typename T>
class ErrorOr {
 public:
  ErrorOr(T value) : value_(std::move(value)) {}    // NOLINT: implicit
  ErrorOr(std::error_code error) : error_(error) {  // NOLINT: implicit
    assert(error_ && "a failure without a reason");
  }
  template <typename E,
            typename = std::enable_if_t<std::is_error_code_enum<E>::value ||
                                        std::is_error_condition_enum<E>::value>>
  ErrorOr(E error)  // NOLINT: implicit
      : ErrorOr(std::error_code(make_error_code(error))) {}

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() {
    assert(value_ && "the value of a failure");
    return *value_;
  }
  const T& operator*() const {
    assert(value_ && "the value of a failure");
    return *value_;
  }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }

  T value_or(T fallback) const { return value_ ? *value_ : fallback; }

  std::error_code error() const {
    assert(!value_ && "the reason of a value");
    return error_;
  }

 private:
  std::optional<T> value_;
  std::error_code error_;
};

// What a call that hands out nothing but its success holds.
struct Success {};

}  // namespace kadotag
