#include "finance/page_values.hpp"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "store/local_time.hpp"

namespace vk::finance {

namespace {

// One code point of UTF-8 text from `at`, moving past it; a broken sequence
// reads as its first byte.
std::uint32_t next_code_point(std::string_view s, std::size_t& at) {
  const auto b = static_cast<unsigned char>(s[at]);
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (at + extra >= s.size() && extra > 0) {
    ++at;
    return b;
  }
  std::uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  at += 1 + extra;
  return cp;
}

// The blanks the page's number parser passes over before a number.
bool js_blank(std::uint32_t cp) {
  return cp == 0x09 || cp == 0x0A || cp == 0x0B || cp == 0x0C || cp == 0x0D || cp == 0x20 || cp == 0xA0 ||
         cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

// parseFloat: the longest decimal number at the start of the text.
double leading_number(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t next = at;
    if (!js_blank(next_code_point(s, next))) break;
    at = next;
  }
  s.remove_prefix(at);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // Only digits and a point may start the number itself (not "inf", "nan" or a second sign).
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.')) return 0;
  double d = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
  if (ec == std::errc::invalid_argument) return 0;
  if (ec == std::errc::result_out_of_range) {
    // Beyond a double: the parser gives infinity (not an amount) or zero.
    std::string text(s.substr(0, static_cast<std::size_t>(end - s.data())));
    d = std::strtod(text.c_str(), nullptr);
  }
  return negative ? -d : d;
}

// Number::toString: the shortest digits that read back, fixed between 1e-7
// and 1e21, else with an exponent.
std::string js_number_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  if (d == 0) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  std::string sign;
  if (sci[0] == '-') {
    sign = "-";
    sci.erase(0, 1);
  }
  const auto e_at = sci.find('e');
  std::string digits = sci.substr(0, e_at);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int n = std::atoi(sci.c_str() + e_at + 1) + 1;
  const int k = static_cast<int>(digits.size());
  std::string out;
  if (k <= n && n <= 21) {
    out = digits + std::string(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out = digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  } else {
    const int e = n - 1;
    out = digits.substr(0, 1) + (k > 1 ? "." + digits.substr(1) : "") + "e" + (e < 0 ? "-" : "+") +
          std::to_string(std::abs(e));
  }
  return sign + out;
}

double number_of(const json::value& v) {
  if (v.is_double()) return v.get_double();
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  return static_cast<double>(v.get_uint64());
}

}  // namespace

double page_amount(const json::value* v) {
  if (!v) return 0;
  double d = 0;
  if (v->is_number()) d = number_of(*v);
  else if (v->is_string()) d = leading_number(std::string_view(v->get_string()));
  else if (v->is_bool()) d = v->get_bool() ? 1 : 0;
  if (!std::isfinite(d) || d == 0) return 0;
  return d;
}

std::optional<std::int64_t> page_time(const json::value* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_string()) {
    if (v->get_string().empty()) return std::nullopt;
    return store::page_time_millis(std::string_view(v->get_string()));
  }
  if (v->is_number()) {
    const double d = number_of(*v);
    if (!std::isfinite(d) || std::abs(d) > 8.64e15) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(d));
  }
  if (v->is_bool()) return v->get_bool() ? 1 : 0;
  return std::nullopt;
}

std::string page_text(const json::value* v) {
  if (!v || v->is_null()) return "";
  if (v->is_string()) return std::string(v->get_string());
  if (v->is_number()) return js_number_text(number_of(*v));
  if (v->is_bool()) return v->get_bool() ? "true" : "false";
  if (v->is_object()) return "[object Object]";
  std::string out;
  bool first = true;
  for (const auto& e : v->get_array()) {
    if (!first) out += ',';
    first = false;
    out += page_text(&e);
  }
  return out;
}

bool page_text_less(std::string_view a, std::string_view b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  std::size_t at = static_cast<std::size_t>(ia - a.begin());
  if (ib == b.end()) return false;  // b is a's start, or they are equal
  if (ia == a.end()) return true;
  // UTF-8 orders by code point; UTF-16 puts the characters past U+FFFF
  // (surrogate pairs) before U+E000 to U+FFFF.
  while (at > 0 && (static_cast<unsigned char>(a[at]) & 0xC0) == 0x80) --at;
  std::size_t pa = at, pb = at;
  const std::uint32_t ca = next_code_point(a, pa);
  const std::uint32_t cb = next_code_point(b, pb);
  const auto first_unit = [](std::uint32_t cp) { return cp >= 0x10000 ? 0xD800 + ((cp - 0x10000) >> 10) : cp; };
  if (first_unit(ca) != first_unit(cb)) return first_unit(ca) < first_unit(cb);
  return ca < cb;
}

const json::value* member_or(const json::value& doc, std::string_view key, std::string_view fallback) {
  const json::value* v = json::find(doc, key);
  return v && !v->is_null() ? v : json::find(doc, fallback);
}

}  // namespace vk::finance
