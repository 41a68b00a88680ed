// Reading typed records from JSON: the refusal details shared by the
// command argument binders and the record readers.
//
// No reader converts between JSON types: "5" is not an integer, 1 is not a
// bool, 10.0 is a floating-point number and never an integer. A parsed
// integer is held as int64 when it fits and as uint64 above; the integer
// readers accept or refuse by the value, whichever way it is held.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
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

// Expectations of the non-numeric kinds.
inline constexpr const char* kStringWord = "a string";
inline constexpr const char* kBooleanWord = "a boolean";
inline constexpr const char* kSequenceWord = "a sequence";

// One value read by kind; the error is the refusal detail.
Result<std::string> read_string(const value& v);
Result<std::vector<std::string>> read_string_list(const value& v);  // "a sequence", then "a string" per element
Result<std::uint64_t> read_unsigned(const value& v);                // negative: invalid value
Result<std::int64_t> read_signed(const value& v);                   // above i64: invalid value
Result<double> read_number(const value& v);                         // any number
Result<bool> read_bool(const value& v);

}  // namespace vk::json
