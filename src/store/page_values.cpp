#include "store/page_values.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/number_text.hpp"
#include "core/unicode.hpp"
#include "store/local_time.hpp"

namespace vk::store {

namespace {

// Number::toString: the shortest digits that read back, placed as the
// script engine places them (plain up to 21 integer digits, down to six
// leading zeros after the point, otherwise with an exponent).
std::string script_number_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  if (d == 0) return "0";
  std::string sign = d < 0 ? "-" : "";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  const auto e_at = sci.find('e');
  std::string digits = sci.substr(0, e_at);
  if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
  const int n = std::atoi(sci.c_str() + e_at + 1) + 1;
  const int k = static_cast<int>(digits.size());
  if (k <= n && n <= 21) return sign + digits + std::string(static_cast<std::size_t>(n - k), '0');
  if (0 < n && n <= 21) return sign + digits.substr(0, n) + "." + digits.substr(n);
  if (-6 < n && n <= 0) return sign + "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  const int e = n - 1;
  std::string mantissa = k == 1 ? digits : digits.substr(0, 1) + "." + digits.substr(1);
  return sign + mantissa + "e" + (e < 0 ? "-" : "+") + std::to_string(std::abs(e));
}

double as_double(const json::value& v) {
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  if (v.is_uint64()) return static_cast<double>(v.get_uint64());
  return v.get_double();
}

// Digits of a base after a 0x, 0o or 0b prefix, as Number() reads them.
std::optional<double> prefixed_integer(std::string_view s) {
  if (s.size() < 3 || s[0] != '0') return std::nullopt;
  int base = 0;
  switch (s[1]) {
    case 'x': case 'X': base = 16; break;
    case 'o': case 'O': base = 8; break;
    case 'b': case 'B': base = 2; break;
    default: return std::nullopt;
  }
  double out = 0;
  for (char c : s.substr(2)) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10 : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : 99;
    if (digit >= base) return std::nullopt;
    out = out * base + digit;
  }
  return out;
}

// The script engine's blanks: Unicode White_Space without U+0085, and the
// byte order mark U+FEFF.
bool script_blank(std::uint32_t cp) { return cp == 0xFEFF || (cp != 0x85 && unicode::is_white_space(cp)); }

// The code point of a UTF-8 sequence of `n` bytes at `p` (valid text).
std::uint32_t code_point(const unsigned char* p, std::size_t n) {
  if (n == 1) return p[0];
  std::uint32_t cp = p[0] & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (p[i] & 0x3F);
  return cp;
}

std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The text without the script engine's blanks at either end, as
// String.prototype.trim cuts them.
std::string_view script_trim(std::string_view s) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t from = 0;
  while (from < s.size()) {
    const std::size_t n = std::min(sequence_length(bytes[from]), s.size() - from);
    if (!script_blank(code_point(bytes + from, n))) break;
    from += n;
  }
  std::size_t to = s.size();
  while (to > from) {
    std::size_t start = to - 1;
    while (start > from && (bytes[start] & 0xC0) == 0x80) --start;
    if (!script_blank(code_point(bytes + start, to - start))) break;
    to = start;
  }
  return s.substr(from, to - from);
}

std::string list_text(const json::array& a) {
  std::string out;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i) out += ',';
    if (!a[i].is_null()) out += page_text(&a[i]);
  }
  return out;
}

}  // namespace

std::string page_text(const json::value* v) {
  if (!v || v->is_null()) return "";
  if (v->is_string()) return std::string(v->get_string());
  if (v->is_bool()) return v->get_bool() ? "true" : "false";
  if (v->is_number()) return script_number_text(as_double(*v));
  if (v->is_array()) return list_text(v->get_array());
  return "[object Object]";
}

double page_number(const json::value* v) {
  if (!v) return 0;
  double n = 0;
  if (v->is_number()) {
    n = as_double(*v);
  } else if (v->is_string()) {
    const std::string_view t = script_trim(v->get_string());
    if (t.empty()) return 0;
    auto read = number_text::read(t, number_text::Words::Refused);
    if (!read) read = prefixed_integer(t);
    if (!read) return 0;
    n = *read;
  }
  return std::isfinite(n) ? n : 0;
}

std::optional<std::int64_t> page_moment(const json::value* v) {
  if (!v) return std::nullopt;
  if (v->is_string()) return page_time_millis(v->get_string());
  if (!v->is_number()) return std::nullopt;
  const double ms = std::trunc(as_double(*v));
  if (!(std::fabs(ms) <= 8.64e15)) return std::nullopt;
  return static_cast<std::int64_t>(ms);
}

const json::value* first_set(const json::value& doc, std::string_view a, std::string_view b) {
  const json::value* x = json::find(doc, a);
  if (x && !x->is_null()) return x;
  const json::value* y = json::find(doc, b);
  return y && !y->is_null() ? y : nullptr;
}

}  // namespace vk::store
