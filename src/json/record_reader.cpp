#include "json/record_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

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
// backslash and the common control characters, \u{..} for the others.
std::string debug_quote(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char esc[16];
          std::snprintf(esc, sizeof esc, "\\u{%x}", c);
          out += esc;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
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
