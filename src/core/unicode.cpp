#include "core/unicode.hpp"

#include <glib.h>

#include <cstring>

namespace vk::unicode {

namespace {

// Width of the sequence a lead byte starts; 0 for a byte that cannot start one.
int sequence_width(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Second byte of a three- or four-byte sequence: the ranges that exclude
// overlong forms, surrogates and code points above U+10FFFF.
bool second_byte_ok(unsigned char first, unsigned char second) {
  switch (first) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return is_continuation(second);
  }
}

// The first fault of the text from `from` on: its position, and the length
// of the invalid sequence (0 when the text ends inside a sequence).
struct Utf8Fault {
  std::size_t index;
  int length;
};

std::optional<Utf8Fault> first_fault(std::string_view text, std::size_t from) {
  const auto* v = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = from;
  while (i < n) {
    // ASCII runs, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, v + i, 8);
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    const std::size_t start = i;
    const unsigned char first = v[i];
    if (first < 0x80) {
      ++i;
      continue;
    }
    const int width = sequence_width(first);
    if (width == 0) return Utf8Fault{start, 1};
    for (int k = 1; k < width; ++k) {
      if (++i >= n) return Utf8Fault{start, 0};
      const bool ok = k == 1 ? second_byte_ok(first, v[i]) : is_continuation(v[i]);
      if (!ok) return Utf8Fault{start, k};
    }
    ++i;
  }
  return std::nullopt;
}

}  // namespace

bool is_valid_utf8(std::string_view text) { return !first_fault(text, 0).has_value(); }

std::optional<std::string> utf8_error(std::string_view text) {
  auto f = first_fault(text, 0);
  if (!f) return std::nullopt;
  if (f->length == 0) return "incomplete utf-8 byte sequence from index " + std::to_string(f->index);
  return "invalid utf-8 sequence of " + std::to_string(f->length) + " bytes from index " + std::to_string(f->index);
}

bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool shows_escaped(std::uint32_t c) {
  if (c == ' ') return false;
  switch (g_unichar_type(static_cast<gunichar>(c))) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_PRIVATE_USE:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
    case G_UNICODE_SPACE_SEPARATOR:
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK: return true;
    default: return false;
  }
}

std::string trim(std::string_view text) {
  if (!is_valid_utf8(text)) return std::string(text);
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && is_white_space(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    const char* prev = g_utf8_find_prev_char(begin, end);
    if (!prev || !is_white_space(g_utf8_get_char(prev))) break;
    end = prev;
  }
  return std::string(begin, end);
}

namespace {

constexpr std::string_view kCapitalSigma = "\xCE\xA3";  // U+03A3, two bytes

bool is_cased(gunichar c) { return g_unichar_isupper(c) || g_unichar_islower(c) || g_unichar_istitle(c); }

// Marks, format characters, modifier letters and symbols, and the marks
// that may stand inside a word (apostrophes, the full stop, the colon, the
// middle dot and their variants).
bool is_case_ignorable(gunichar c) {
  switch (c) {
    case 0x27: case 0x2E: case 0x3A: case 0xB7: case 0x387: case 0x55F: case 0x5F4: case 0x2018: case 0x2019:
    case 0x2024: case 0x2027: case 0xFE13: case 0xFE52: case 0xFE55: case 0xFF07: case 0xFF0E: case 0xFF1A:
      return true;
    default: break;
  }
  switch (g_unichar_type(c)) {
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_FORMAT:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_MODIFIER_SYMBOL: return true;
    default: return false;
  }
}

// A capital sigma at `at` ends a word when a cased letter comes before it
// and none after it, case-ignorable characters passed over both ways.
bool sigma_is_final(std::string_view text, std::size_t at) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  bool cased_before = false;
  for (const char* p = begin + at; p > begin;) {
    p = g_utf8_find_prev_char(begin, p);
    if (!p) break;
    const gunichar c = g_utf8_get_char(p);
    if (is_case_ignorable(c)) continue;
    cased_before = is_cased(c);
    break;
  }
  if (!cased_before) return false;
  for (const char* p = begin + at + kCapitalSigma.size(); p < end; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (is_case_ignorable(c)) continue;
    return !is_cased(c);
  }
  return true;
}

}  // namespace

std::string to_lower(std::string_view text) {
  if (!is_valid_utf8(text)) return std::string(text);
  // Character by character, independent of the process locale: the simple
  // mapping for all but the two characters whose full mapping differs,
  // the capital I with dot above and the capital sigma.
  std::string out;
  out.reserve(text.size());
  const char* begin = text.data();
  const char* end = begin + text.size();
  for (const char* p = begin; p < end;) {
    const unsigned char b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
      out.push_back(b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : static_cast<char>(b));
      ++p;
      continue;
    }
    const gunichar c = g_utf8_get_char(p);
    if (c == 0x130) {
      out += "i\xCC\x87";  // i, combining dot above
    } else if (c == 0x3A3) {
      out += sigma_is_final(text, static_cast<std::size_t>(p - begin)) ? "\xCF\x82" : "\xCF\x83";
    } else {
      char buf[6];
      out.append(buf, static_cast<std::size_t>(g_unichar_to_utf8(g_unichar_tolower(c), buf)));
    }
    p = g_utf8_next_char(p);
  }
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (auto f = first_fault(bytes, pos)) {
    out.append(bytes.substr(pos, f->index - pos));
    out += "\xEF\xBF\xBD";
    if (f->length == 0) return out;
    pos = f->index + static_cast<std::size_t>(f->length);
  }
  out.append(bytes.substr(pos));
  return out;
}

}  // namespace vk::unicode
