/*
 * Turns JSON values and texts into whole 64-bit quantities and adds and subtracts them without
 * wrapping; doubles, stored or read from text, are cut by truncate_saturating.
 */
#include "inventory/quantity.hpp"

#include <cmath>
#include <limits>

#include "core/number_text.hpp"
#include "core/unicode.hpp"

namespace vk::inventory {

namespace {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

}  // namespace

std::int64_t truncate_saturating(double d) {
  // NaN fails both comparisons below, and casting it would be undefined.
  if (std::isnan(d)) return 0;
  // This is 2^63, one above kMax, which a double cannot hold exactly; hence >=.
  if (d >= 9223372036854775808.0) return kMax;
  if (d <= -9223372036854775808.0) return kMin;
  return static_cast<std::int64_t>(d);
}

std::int64_t whole_quantity(const json::value* v) {
  if (!v) return 0;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64()) return v->get_uint64() > static_cast<std::uint64_t>(kMax) ? kMax
                                                                                  : static_cast<std::int64_t>(v->get_uint64());
  if (v->is_double()) return truncate_saturating(v->get_double());
  return 0;
}

std::optional<std::int64_t> lenient_quantity(const json::value* v) {
  if (v && v->is_string()) {
    // " 12.7 " gives 12 and "abc" gives none, not 0.
    auto d = parse_decimal(unicode::trim(v->get_string()));
    if (!d) return std::nullopt;
    return truncate_saturating(*d);
  }
  return whole_quantity(v);
}

std::optional<double> parse_decimal(std::string_view text) {
  return number_text::read(text, number_text::Words::Read);
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  // An addition overflows only when both signs agree, so b alone tells which end was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
  return r;
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  // Taking away a negative can only overflow upward.
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kMax : kMin;
  return r;
}

}  // namespace vk::inventory
