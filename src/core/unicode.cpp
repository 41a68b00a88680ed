#include "core/unicode.hpp"

#include <glib.h>

namespace vk::unicode {

bool is_valid_utf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

std::string trim(std::string_view text) {
  if (!is_valid_utf8(text)) return std::string(text);
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end) {
    gunichar c = g_utf8_get_char(begin);
    if (!g_unichar_isspace(c) && c != 0x85 && c != 0x1680 && !(c >= 0x2000 && c <= 0x200A) &&
        c != 0x2028 && c != 0x2029 && c != 0x202F && c != 0x205F && c != 0x3000 && c != 0xA0)
      break;
    begin = g_utf8_next_char(begin);
  }
  while (end > begin) {
    const char* prev = g_utf8_find_prev_char(begin, end);
    if (!prev) break;
    gunichar c = g_utf8_get_char(prev);
    if (!g_unichar_isspace(c) && c != 0x85 && c != 0x1680 && !(c >= 0x2000 && c <= 0x200A) &&
        c != 0x2028 && c != 0x2029 && c != 0x202F && c != 0x205F && c != 0x3000 && c != 0xA0)
      break;
    end = prev;
  }
  return std::string(begin, end);
}

std::string to_lower(std::string_view text) {
  if (!is_valid_utf8(text)) return std::string(text);
  gchar* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string out(lowered);
  g_free(lowered);
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string lossy(std::string_view bytes) {
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace vk::unicode
