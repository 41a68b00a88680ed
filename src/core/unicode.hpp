// Unicode helpers over UTF-8 text: white space is the Unicode White_Space
// property, lower-casing is the full Unicode mapping; the ASCII variants
// touch only A-Z.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk::unicode {

bool is_valid_utf8(std::string_view text);
// The UTF-8 check's message for invalid text, nullopt for valid text:
// "invalid utf-8 sequence of {n} bytes from index {i}" or
// "incomplete utf-8 byte sequence from index {i}".
std::optional<std::string> utf8_error(std::string_view text);
// The Unicode White_Space property.
bool is_white_space(std::uint32_t code_point);
// Characters that a quoted text in a message shows as an escape: control,
// format, surrogate, private-use and unassigned characters, every separator
// but the blank, and combining marks.
bool shows_escaped(std::uint32_t code_point);
// Cuts every White_Space character from both ends (invalid UTF-8 is
// returned unchanged).
std::string trim(std::string_view text);
// Full Unicode lower-casing (invalid UTF-8 is returned unchanged).
std::string to_lower(std::string_view text);
std::string ascii_lower(std::string_view text);
// Replaces every invalid sequence by U+FFFD.
std::string lossy(std::string_view bytes);

}  // namespace vk::unicode
