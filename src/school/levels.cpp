/*
 * Checks education level codes against kLevels and turns loose JSON or text into usable codes,
 * falling back when nothing valid is given.
 */
#include "school/levels.hpp"

#include <algorithm>

namespace vk::school {

bool is_level(std::string_view text) { return std::find(kLevels.begin(), kLevels.end(), text) != kLevels.end(); }

std::vector<std::string> parse_enabled_levels(const json::value* value) {
  std::vector<std::string> out;
  if (value && value->is_array())
    for (const auto& e : value->get_array()) {
      if (!e.is_string() || !is_level(e.get_string())) continue;
      std::string code(e.get_string());
      if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(std::move(code));
    }
  // The result is never empty, which update_school_settings relies on when it takes front(); [5,
  // "x"] gives all three levels.
  if (out.empty()) out.assign(kLevels.begin(), kLevels.end());
  return out;
}

std::string normalize_education_level(std::optional<std::string_view> value, std::string_view fallback) {
  if (value && is_level(*value)) return std::string(*value);
  if (is_level(fallback)) return std::string(fallback);
  return "primary";
}

json::array level_array(const std::vector<std::string>& levels) {
  json::array a;
  for (const auto& l : levels) a.emplace_back(l);
  return a;
}

}  // namespace vk::school
