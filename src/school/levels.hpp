// The three education levels, always in this order, and the two rules that
// clean level values. A level is exactly one of the codes (case-sensitive,
// nothing trimmed).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.hpp"

namespace vk::school {

inline constexpr std::array<std::string_view, 3> kLevels = {"primary", "high_school", "tertiary"};

bool is_level(std::string_view text);
// The valid codes of an array in order without repeats; all three when the
// value is absent, not an array, or holds no valid code.
std::vector<std::string> parse_enabled_levels(const json::value* value);
// The value when a level, else the fallback when a level, else "primary".
std::string normalize_education_level(std::optional<std::string_view> value, std::string_view fallback);
json::array level_array(const std::vector<std::string>& levels);

}  // namespace vk::school
