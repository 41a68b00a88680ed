#include "accounting/values.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vk::accounting {

double round_cents(double x) { return std::round(x * 100.0) / 100.0; }

double number_or_zero(const json::value* v) {
  if (!v) return 0;
  if (v->is_double()) return v->get_double();
  if (v->is_int64()) return static_cast<double>(v->get_int64());
  if (v->is_uint64()) return static_cast<double>(v->get_uint64());
  return 0;
}

double member_number(const json::value& doc, std::string_view key) { return number_or_zero(json::find(doc, key)); }

std::optional<double> parse_number_text(std::string_view text) {
  std::string_view body = text;
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // from_chars takes no sign of its own beyond '-', and no second sign.
  if (body.empty() || body.front() == '+' || body.front() == '-') return std::nullopt;
  double out = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), out, std::chars_format::general);
  if (end != body.data() + body.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    std::string copy(body);
    out = std::strtod(copy.c_str(), nullptr);
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -out : out;
}

std::optional<double> number_or_numeric_text(const json::value* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return number_or_zero(v);
  if (v->is_string()) return parse_number_text(std::string_view(v->get_string()));
  return std::nullopt;
}

double json_as_f64(const json::value* v) { return number_or_numeric_text(v).value_or(0.0); }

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
