/*
 * Applies one trimming rule both to compare sign-in names and to detect blank text.
 */
#include "auth/identifier.hpp"

#include "core/unicode.hpp"

namespace vk::auth {

std::string normalize_identifier(std::string_view text) { return unicode::to_lower(unicode::trim(text)); }

bool has_visible_text(std::string_view text) { return !unicode::trim(text).empty(); }

}  // namespace vk::auth
