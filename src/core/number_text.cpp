/*
 * Reads a number from text in three steps: the sign is taken off, the rest is matched as a word or
 * checked against the decimal syntax, and the sign is put back on the value. The syntax check
 * comes before the conversion, so what is accepted does not depend on the converter's own grammar.
 */
#include "core/number_text.hpp"

#include <charconv>
#include <limits>
#include <string>

#include <glib.h>

namespace vk::number_text {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `lower` must already be in lower case; only ASCII capitals of `a` are folded.
bool equals_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool is_decimal_syntax(std::string_view s) {
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  // Digits on both sides of the point share one count, so "5." and ".5" pass while "." fails.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

std::optional<double> read(std::string_view text, Words words) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  double value = 0;
  if (words == Words::Read && (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity"))) {
    value = std::numeric_limits<double>::infinity();
  } else if (words == Words::Read && equals_ignoring_case(body, "nan")) {
    value = std::numeric_limits<double>::quiet_NaN();
  } else {
    // One sign is already gone, so a second one, as in "+-5", fails here; from_chars by itself
    // would take the minus.
    if (!is_decimal_syntax(body)) return std::nullopt;
    // When out of range, from_chars leaves `value` at 0, so "1e999" needs the second reading to
    // become infinity. That reading takes a copy because it needs a terminated string.
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // Beyond the range of a double: the nearest value, read without regard
    // to the process's locale.
    if (ec == std::errc::result_out_of_range) value = g_ascii_strtod(std::string(body).c_str(), nullptr);
    else if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
  }
  // Negating last keeps the sign of zero and infinity: "-0" gives -0.0.
  return negative ? -value : value;
}

}  // namespace vk::number_text
