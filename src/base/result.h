// Result<T, E>: a value or an error, returned by every fallible operation.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace fc {

// Marks a returned error by type, so `return fail(...)` cannot be taken for a value even when T
// and E are both std::string.
template <class E>
struct Failure {
  E error;
};

// Wraps an error so it converts into any Result<T, E>.
template <class E>
Failure<std::decay_t<E>> fail(E&& error) {
  return Failure<std::decay_t<E>>{std::forward<E>(error)};
}

// String literals pick this overload over the template, so the failure owns a copy of the text
// rather than a pointer.
inline Failure<std::string> fail(const char* error) { return Failure<std::string>{error}; }

template <class T, class E = std::string>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  // Takes part only when F converts to E, so an error of an unrelated type fails to compile at the
  // return.
  template <class F, class = std::enable_if_t<std::is_convertible_v<F, E>>>
  Result(Failure<F> failure) : v_(std::in_place_index<1>, E(std::move(failure.error))) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Check ok() first: std::get throws std::bad_variant_access when the other alternative is held,
  // and error() behaves likewise.
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }

  E& error() & { return std::get<1>(v_); }
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <class F, class = std::enable_if_t<std::is_convertible_v<F, E>>>
  Result(Failure<F> failure) : error_(E(std::move(failure.error))), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  E& error() & { return error_; }
  const E& error() const& { return error_; }

 private:
  // Default-constructed on success, so E must allow that, and error() then returns this empty
  // value instead of throwing.
  E error_{};
  bool failed_ = false;
};

using Status = Result<void, std::string>;

}  // namespace fc
