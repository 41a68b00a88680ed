// Reading typed records from JSON: the refusal details shared by the
// command argument binders and the record readers.
#pragma once

#include <string>
#include <string_view>

#include "json/json.hpp"

namespace vk::json {

// Found-value descriptions: "null", "boolean `true`", "integer `5`",
// "floating point `2.5`", "string \"x\"", "sequence", "map".
std::string describe(const value& v);
// "invalid type: {describe(v)}, expected {expected}"
std::string invalid_type(const value& v, std::string_view expected);
// "invalid value: integer `{n}`, expected {expected}"
std::string invalid_value(std::string_view integer_text, std::string_view expected);

// Type words ending the numeric details.
inline constexpr const char* kUnsignedWord = "u64";
inline constexpr const char* kSignedWord = "i64";
inline constexpr const char* kNumberWord = "f64";

}  // namespace vk::json
