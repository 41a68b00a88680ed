// The result of an operation that may reach the fiscal service: a value, or
// an English error text together with whether the failure means that the
// service could not be reached (connection refused, host not found, reset,
// time-out). The flag comes from the transport's own error kind, so the
// fiscalise commands do not have to guess it from the wording.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "core/result.hpp"

namespace vk::fiscal {

struct Failure {
  std::string text;
  bool offline = false;
};

template <class T>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Failure f) : v_(std::in_place_index<1>, std::move(f)) {}
  // A local failure (store, signing, guards): never offline.
  Outcome(Error e) : v_(std::in_place_index<1>, Failure{std::move(e.text), false}) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Failure& failure() const { return std::get<1>(v_); }
  const std::string& error() const { return failure().text; }

 private:
  std::variant<T, Failure> v_;
};

}  // namespace vk::fiscal
