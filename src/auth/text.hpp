// Small text rules of identity: names joined and trimmed, the local part of
// an e-mail address, initials.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vk::auth {

// First and last name (absent: empty) joined by one blank, trimmed.
std::string joined_name(const std::optional<std::string>& first, const std::optional<std::string>& last);
// The address before its first at sign; the whole text when it has none.
std::string email_local_part(std::string_view email);
// First character of each of the first two white-space separated words,
// upper-cased (Unicode).
std::string initials_of(std::string_view name);

}  // namespace vk::auth
