/*
 * Text helpers that answer an empty string, not an error, when there is nothing to show.
 */
#include "auth/text.hpp"

#include <glib.h>

#include <vector>

#include "core/unicode.hpp"

namespace vk::auth {

std::string joined_name(const std::optional<std::string>& first, const std::optional<std::string>& last) {
  // Trimming removes the blank left by a missing part: no first name and "Lee" give "Lee".
  return unicode::trim(first.value_or("") + " " + last.value_or(""));
}

std::string email_local_part(std::string_view email) {
  auto at = email.find('@');
  return std::string(at == std::string_view::npos ? email : email.substr(0, at));
}

std::string initials_of(std::string_view name) {
  // g_utf8_next_char trusts the lead byte for its step, so malformed text could carry p past end.
  if (!unicode::is_valid_utf8(name)) return "";
  std::string firsts;
  int words = 0;
  bool in_word = false;
  const char* p = name.data();
  const char* end = p + name.size();
  while (p < end && words < 2) {
    const char* next = g_utf8_next_char(p);
    std::string_view ch(p, static_cast<std::size_t>(next - p));
    bool space = unicode::trim(ch).empty();
    if (!space && !in_word) {
      firsts.append(ch);
      ++words;
    }
    in_word = !space;
    p = next;
  }
  gchar* upper = g_utf8_strup(firsts.data(), static_cast<gssize>(firsts.size()));
  std::string out(upper);
  // g_utf8_strup returns a new buffer that the caller must free.
  g_free(upper);
  return out;
}

}  // namespace vk::auth
