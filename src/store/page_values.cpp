/*
 * Reads JSON values as a page's script would, as amounts, texts, truth values and times, and adds
 * up amounts by key or month. The UTF-8 helpers serve both the number readers, which skip white
 * space, and the text comparison. page_amount takes the decimal a string starts with, while
 * page_number needs the whole string to be a number. An array is first joined into text by
 * page_text, then read as an amount or a time. What cannot be read is 0 for amounts and numbers,
 * and no value for times.
 */
#include "store/page_values.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/number_text.hpp"
#include "core/unicode.hpp"
#include "store/local_time.hpp"

namespace vk::store {

namespace {

// One code point of UTF-8 text at `at` and its length; bytes that do not
// decode count as one code point that is no space.
std::pair<std::uint32_t, std::size_t> code_point_at(std::string_view s, std::size_t at) {
  // The caller keeps at below s.size().
  const auto b = static_cast<unsigned char>(s[at]);
  // The lead byte's high bits tell the length: 0xC3 >> 5 is 6, so two bytes. A continuation byte
  // matches no case and gives 0.
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || at + n > s.size()) return {0xFFFD, 1};
  // The mask keeps the lead byte's own bits, and each further byte adds six: C3 A9 gives 3, then
  // (3 << 6) | 0x29, which is 0xE9.
  std::uint32_t c = n == 1 ? b : b & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  return {c, n};
}

// The script's white space and line ends, which parseFloat skips first.
bool script_space(std::uint32_t c) { return c == 0xFEFF || (c != 0x85 && unicode::is_white_space(c)); }

std::string_view skip_space(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size()) {
    auto [c, n] = code_point_at(s, at);
    if (!script_space(c)) break;
    at += n;
  }
  return s.substr(at);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A parsed double, with an out-of-range text as the script gives it (the
// overflow is infinite, the underflow 0).
double read_double(std::string_view digits) {
  double out = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  if (r.ec == std::errc::result_out_of_range) return 0;  // a huge value is infinite, so 0 too
  return out;
}

// parseFloat: the longest decimal at the start after white space.
double parse_float(std::string_view text) {
  std::string_view s = skip_space(text);
  std::size_t at = 0;
  bool negative = false;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) negative = s[at++] == '-';
  // page_amount makes 0 of anything that is not finite, so NaN serves as well as an infinity here.
  if (s.substr(at).starts_with("Infinity")) return NAN;
  const std::size_t from = at;
  std::size_t whole = 0, fraction = 0;
  while (at < s.size() && is_digit(s[at])) ++at, ++whole;
  // The dot is taken only with a digit on one side of it: "5." and ".5" are read, while a lone "."
  // ends as NaN.
  if (at < s.size() && s[at] == '.') {
    std::size_t p = at + 1;
    while (p < s.size() && is_digit(s[p])) ++p, ++fraction;
    if (whole > 0 || fraction > 0) at = p;
  }
  if (whole == 0 && fraction == 0) return NAN;
  // An exponent counts only when a digit follows, so "2e+" is read as 2.
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    std::size_t p = at + 1;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) ++p;
    const std::size_t digits_from = p;
    while (p < s.size() && is_digit(s[p])) ++p;
    if (p > digits_from) at = p;
  }
  // The text starts after the sign because from_chars takes no leading plus. At least one digit
  // was counted, so back() and front() have a character to look at.
  std::string number(s.substr(from, at - from));
  if (number.back() == '.') number.pop_back();
  if (number.front() == '.') number.insert(0, "0");
  const double v = read_double(number);
  return negative ? -v : v;
}

// Digits of a base after a 0x, 0o or 0b prefix, as Number() reads them.
std::optional<double> prefixed_integer(std::string_view s) {
  // At least one digit must follow the prefix, and a sign before it is refused: neither "0x" nor
  // "-0x10" is a number.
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
    // Letters count from 10 and other characters get 99, above each base, so one test refuses
    // both: "0x1F" gives 1, then 1 * 16 + 15 = 31.
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'z' ? c - 'a' + 10 : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : 99;
    if (digit >= base) return std::nullopt;
    out = out * base + digit;
  }
  return out;
}

// Number(text): blanks around, "" is 0, else a whole decimal or an
// integer after 0x, 0o or 0b; nothing (NaN) for any other text.
double whole_text_number(std::string_view text) {
  std::string_view s = skip_space(text);
  while (!s.empty()) {
    // Steps back to the first byte of the last code point, so that a space of several bytes is cut
    // off whole.
    std::size_t at = s.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    if (!script_space(code_point_at(s, at).first)) break;
    s = s.substr(0, at);
  }
  if (s.empty()) return 0;
  if (auto d = number_text::read(s, number_text::Words::Refused)) return *d;
  return prefixed_integer(s).value_or(NAN);
}

// v must hold a number: what is neither double nor int64 is read as uint64.
double number_of(const json::value& v) {
  if (v.is_double()) return v.get_double();
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  return static_cast<double>(v.get_uint64());
}

}  // namespace

// A string such as "12.50 each" gives 12.5. An array has to be a number as a whole once joined:
// [7] gives 7, but [1,2] becomes "1,2" and gives 0. An object leaves n at 0.
double page_amount(const json::value* v) {
  double n = 0;  // absent (NaN) and null both come to 0
  if (!v || v->is_null()) return 0;
  if (v->is_string()) n = parse_float(v->get_string());
  else if (v->is_number()) n = number_of(*v);
  else if (v->is_bool()) n = v->get_bool() ? 1 : 0;
  else if (v->is_array()) n = whole_text_number(page_text(v));
  // The test for 0 also catches minus zero, which is returned as plain 0.
  if (!std::isfinite(n) || n == 0) return 0;
  return n;
}

// Takes the shortest digits that read back as the same double, then places the point or an
// exponent by the size of the number. Minus zero gives "0".
std::string script_number_text(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
  if (d == 0) return "0";
  char sci[40];
  auto res = std::to_chars(sci, sci + sizeof sci, std::abs(d), std::chars_format::scientific);
  std::string digits;
  const char* p = sci;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  int exp10 = 0;
  // p stands on the 'e'; from_chars reads a minus but not a plus, so a plus is stepped over.
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp10);
  const int k = static_cast<int>(digits.size());
  // For 1234.5 the digits are 12345, k is 5 and n is 4, so the point goes after the fourth digit.
  const int n = exp10 + 1;  // value = 0.digits * 10^n
  std::string out = d < 0 ? "-" : "";
  // Whole numbers are filled up with zeros: 1e20 has n = 21 and is written out, while 1e21 has n =
  // 22 and becomes "1e+21".
  if (k <= n && n <= 21) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    // 0.00015 has digits 15 and n = -3, so three zeros go between the point and the digits.
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    // One digit stands before the point, so the exponent shown is n - 1: 1.5e-7 has n = -6 and
    // gives "1.5e-7".
    out += digits[0];
    if (k > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += n - 1 < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

std::string page_text(const json::value* v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return std::string(v->get_string());
  if (v->is_number()) return script_number_text(number_of(*v));
  if (v->is_bool()) return v->get_bool() ? "true" : "false";
  if (v->is_object()) return "[object Object]";
  std::string out;
  bool first = true;
  // Nested arrays flatten and nulls leave an empty place: [1,null,[2,3]] gives "1,,2,3".
  for (const auto& e : v->get_array()) {
    if (!first) out += ',';
    first = false;
    out += page_text(&e);
  }
  return out;
}

bool page_truthy(const json::value* v) {
  if (!v || v->is_null()) return false;
  if (v->is_bool()) return v->get_bool();
  if (v->is_string()) return !v->get_string().empty();
  if (v->is_number()) {
    const double n = number_of(*v);
    return n != 0 && !std::isnan(n);
  }
  // Arrays and objects are true even when empty.
  return true;
}

// A member that is absent or not a string never matches, not even an empty text.
bool member_is(const json::value& doc, std::string_view key, std::string_view text) {
  const auto* s = json::find_string(doc, key);
  return s && std::string_view(*s) == text;
}

std::optional<std::int64_t> page_time(const json::value* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_string() && v->get_string().empty()) return std::nullopt;
  if (v->is_number() || v->is_bool()) {
    const double n = v->is_bool() ? (v->get_bool() ? 1 : 0) : number_of(*v);
    // This check must precede the cast, as casting a double beyond the int64 range is undefined.
    if (!std::isfinite(n) || std::abs(n) > 8.64e15) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(n));
  }
  if (v->is_object()) return std::nullopt;
  return page_time_millis(v->is_string() ? std::string(v->get_string()) : page_text(v));
}

// try_emplace stores the next free index only for a new key, and sums_ then grows by exactly that
// slot. The two must grow together; sums_ keeps the keys in order of first appearance.
void KeyedSums::add(const std::string& key, double amount) {
  auto [it, fresh] = at_.try_emplace(key, sums_.size());
  if (fresh) sums_.emplace_back(key, 0.0);
  sums_[it->second].second += amount;
}

json::array KeyedSums::slices() const {
  json::array out;
  out.reserve(sums_.size());
  for (const auto& [name, value] : sums_) {
    json::object slice;
    slice["name"] = name;
    slice["value"] = value;
    out.push_back(std::move(slice));
  }
  return out;
}

std::string MonthSums::local_key(std::int64_t ms) { return local_month_key(ms); }

// Sorts by the text of the keys, so the months come in time order only if their keys sort that way
// as text.
json::object MonthSums::last(std::size_t n) const {
  std::vector<const std::pair<std::string, double>*> months;
  for (const auto& e : months_.entries()) months.push_back(&e);
  std::sort(months.begin(), months.end(), [](auto* a, auto* b) { return a->first < b->first; });
  // Comparing first keeps the unsigned subtraction from wrapping: 5 months with n = 3 start at 2,
  // and 2 months start at 0.
  const std::size_t from = months.size() > n ? months.size() - n : 0;
  json::array keys, values;
  for (std::size_t i = from; i < months.size(); ++i) {
    keys.emplace_back(months[i]->first);
    values.emplace_back(months[i]->second);
  }
  json::object out;
  out["keys"] = std::move(keys);
  out["values"] = std::move(values);
  return out;
}

// An empty query is found in every text.
bool text_finds(std::string_view text, std::string_view query) { return text.find(query) != std::string_view::npos; }

// Only text is lowered; the caller must pass query already in lower case.
bool lowered_finds(std::string_view text, std::string_view query) {
  return text_finds(unicode::to_lower(text), query);
}

bool page_text_less(std::string_view a, std::string_view b) {
  // With both ends given, mismatch stops at the end of the shorter text.
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  std::size_t at = static_cast<std::size_t>(ia - a.begin());
  if (ib == b.end()) return false;  // b is a's start, or they are equal
  if (ia == a.end()) return true;
  // UTF-8 orders by code point; UTF-16 puts the characters past U+FFFF
  // (surrogate pairs) before U+E000 to U+FFFF.
  while (at > 0 && (static_cast<unsigned char>(a[at]) & 0xC0) == 0x80) --at;
  // The bytes before the mismatch are equal, so the offset found in a also fits b.
  const std::uint32_t ca = code_point_at(a, at).first;
  const std::uint32_t cb = code_point_at(b, at).first;
  // U+1F600 starts with the unit 0xD83D and so goes before U+FF01, though its code point is
  // larger.
  const auto first_unit = [](std::uint32_t cp) { return cp >= 0x10000 ? 0xD800 + ((cp - 0x10000) >> 10) : cp; };
  if (first_unit(ca) != first_unit(cb)) return first_unit(ca) < first_unit(cb);
  // With the same first unit, code point order is also the order of the second units.
  return ca < cb;
}

// Unlike page_amount, a string with anything after its number gives 0, and so do booleans and
// arrays.
double page_number(const json::value* v) {
  if (!v) return 0;
  double n = 0;
  if (v->is_number()) n = number_of(*v);
  else if (v->is_string()) n = whole_text_number(v->get_string());
  return std::isfinite(n) ? n : 0;
}

std::optional<std::int64_t> page_moment(const json::value* v) {
  if (!v) return std::nullopt;
  if (v->is_string()) return page_time_millis(v->get_string());
  if (!v->is_number()) return std::nullopt;
  const double ms = std::trunc(number_of(*v));
  // Written as a negation so that NaN, for which each comparison is false, is refused too.
  if (!(std::fabs(ms) <= 8.64e15)) return std::nullopt;
  return static_cast<std::int64_t>(ms);
}

// Only an absent or null member gives way to b; 0, false and an empty text count as set.
const json::value* first_set(const json::value& doc, std::string_view a, std::string_view b) {
  const json::value* x = json::find(doc, a);
  if (x && !x->is_null()) return x;
  const json::value* y = json::find(doc, b);
  return y && !y->is_null() ? y : nullptr;
}

}  // namespace vk::store
