#include "json/record_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/unicode.hpp"

namespace vk::json {

namespace {

// A floating-point value as the refusal details show it: the shortest digits
// that read back, laid out positionally (never with an exponent), with ".0"
// for whole values. The writer's text already has that form except for very
// large and very small magnitudes, which are spelt out here.
std::string float_display(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  std::string text = number_text(d);
  std::size_t e = text.find('e');
  if (e == std::string::npos) return text;
  std::string out;
  std::string digits;
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] == '-') out.push_back('-');
    else if (text[i] != '.') digits.push_back(text[i]);
  }
  int exp10 = 0;
  std::from_chars(text.data() + e + 1, text.data() + text.size(), exp10);
  // value = 0.digits * 10^point
  const int length = static_cast<int>(digits.size());
  const int point = exp10 + 1;
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out += digits;
    out.append(static_cast<std::size_t>(std::max(0, point - length)), '0');
    out += ".0";
  }
  return out;
}

// A text quoted for a refusal detail: backslash escapes for the quote, the
// backslash, NUL, tab, line feed and carriage return; \u{..} (lower-case hex)
// for every other character that does not show as itself (control and
// format characters, separators but the blank, combining marks). Bytes that
// are not UTF-8 pass as they are.
std::string debug_quote(std::string_view s) {
  std::string out = "\"";
  out.reserve(s.size() + 2);
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      case '\0': out += "\\0"; ++i; continue;
      default: break;
    }
    std::uint32_t cp = c;
    std::size_t width = 1;
    if (c >= 0x80) {
      width = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (width == 1 || i + width > s.size() || !unicode::is_valid_utf8(s.substr(i, width))) {
        out.push_back(static_cast<char>(c));  // not UTF-8: the byte as it is
        ++i;
        continue;
      }
      cp = c & (0x7F >> width);
      for (std::size_t k = 1; k < width; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (unicode::shows_escaped(cp)) {
      char esc[16];
      std::snprintf(esc, sizeof esc, "\\u{%x}", static_cast<unsigned>(cp));
      out += esc;
    } else {
      out.append(s.data() + i, width);
    }
    i += width;
  }
  out.push_back('"');
  return out;
}

}  // namespace

std::string describe(const value& v) {
  switch (v.kind()) {
    case boost::json::kind::null: return "null";
    case boost::json::kind::bool_: return v.get_bool() ? "boolean `true`" : "boolean `false`";
    case boost::json::kind::int64: return "integer `" + std::to_string(v.get_int64()) + "`";
    case boost::json::kind::uint64: return "integer `" + std::to_string(v.get_uint64()) + "`";
    case boost::json::kind::double_: return "floating point `" + float_display(v.get_double()) + "`";
    case boost::json::kind::string: return "string " + debug_quote(v.get_string());
    case boost::json::kind::array: return "sequence";
    case boost::json::kind::object: return "map";
  }
  return "unknown";
}

std::string invalid_type(const value& v, std::string_view expected) {
  std::string out = "invalid type: ";
  out += describe(v);
  out += ", expected ";
  out += expected;
  return out;
}

std::string invalid_value(std::string_view integer_text, std::string_view expected) {
  std::string out = "invalid value: integer `";
  out += integer_text;
  out += "`, expected ";
  out += expected;
  return out;
}

Result<std::string> read_string(const value& v) {
  if (!v.is_string()) return err(invalid_type(v, kStringWord));
  return std::string(v.get_string());
}

Result<std::vector<std::string>> read_string_list(const value& v) {
  if (!v.is_array()) return err(invalid_type(v, kSequenceWord));
  std::vector<std::string> out;
  out.reserve(v.get_array().size());
  for (const auto& e : v.get_array()) {
    if (!e.is_string()) return err(invalid_type(e, kStringWord));
    out.emplace_back(e.get_string());
  }
  return out;
}

Result<std::uint64_t> read_unsigned(const value& v) {
  if (v.is_uint64()) return v.get_uint64();
  if (v.is_int64()) {
    std::int64_t i = v.get_int64();
    if (i < 0) return err(invalid_value(std::to_string(i), kUnsignedWord));
    return static_cast<std::uint64_t>(i);
  }
  return err(invalid_type(v, kUnsignedWord));
}

Result<std::int64_t> read_signed(const value& v) {
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) {
    std::uint64_t u = v.get_uint64();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return err(invalid_value(std::to_string(u), kSignedWord));
    return static_cast<std::int64_t>(u);
  }
  return err(invalid_type(v, kSignedWord));
}

Result<double> read_number(const value& v) {
  if (v.is_double()) return v.get_double();
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  if (v.is_uint64()) return static_cast<double>(v.get_uint64());
  return err(invalid_type(v, kNumberWord));
}

Result<bool> read_bool(const value& v) {
  if (!v.is_bool()) return err(invalid_type(v, kBooleanWord));
  return v.get_bool();
}

}  // namespace vk::json
