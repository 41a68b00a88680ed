// Normalised sign-in identifiers: e-mail addresses and user names are kept
// and compared trimmed of Unicode white space and fully lower-cased.
#pragma once

#include <string>
#include <string_view>

namespace vk::auth {

std::string normalize_identifier(std::string_view text);

// True when the text holds at least one character that is not white space.
bool has_visible_text(std::string_view text);

}  // namespace vk::auth
