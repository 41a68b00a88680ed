/*
 * Converts loosely typed JSON members into doubles and strings without raising errors. The readers
 * build on number_or_zero and parse_number_text, and differ in whether a numeric text counts and
 * whether a failure shows as none or as 0.
 */
#include "accounting/values.hpp"

#include <cmath>
#include <string>

#include "core/number_text.hpp"
#include "json/amounts.hpp"

namespace vk::accounting {

double round_cents(double x) { return json::to_cents(x); }

double number_or_zero(const json::value* v) {
  if (!v) return 0;
  if (v->is_double()) return v->get_double();
  // Integers beyond 2^53 may lose their last digits in a double.
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  return 0;
}

double member_number(const json::value& doc, std::string_view key) { return number_or_zero(json::find(doc, key)); }

std::optional<double> parse_number_text(std::string_view text) {
  return number_text::read(text, number_text::Words::Read);
}

std::optional<double> number_or_numeric_text(const json::value* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return number_or_zero(v);
  if (v->is_string()) return parse_number_text(std::string_view(v->get_string()));
  return std::nullopt;
}

double json_as_f64(const json::value* v) { return number_or_numeric_text(v).value_or(0.0); }

// The character filter runs before the parser, so "1e3" reads as 1000 while "inf" stops at its
// first letter. A text such as "e" passes the filter and is left to the parser.
std::optional<double> number_or_decimal_text(const json::value* v) {
  if (v && v->is_string()) {
    std::string_view text(v->get_string());
    if (text.find_first_not_of("+-.0123456789eE") != std::string_view::npos) return std::nullopt;
  }
  return number_or_numeric_text(v);
}

double decimal_as_f64(const json::value* v) { return number_or_decimal_text(v).value_or(0.0); }

std::optional<std::string> text_member(const json::value& doc, std::string_view key) {
  if (auto* s = json::find_string(doc, key)) return std::string(s->c_str(), s->size());
  return std::nullopt;
}

}  // namespace vk::accounting
