// Typed reads of stored documents and service answers. A value is used only
// when it has the expected JSON type; nothing is converted, so "5" is not an
// integer and 5.0 is a number but never a whole number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace vk::fiscal {

// A JSON integer within the signed 64-bit range.
std::optional<std::int64_t> whole_number(const json::value* v);
// Any JSON number as a double.
std::optional<double> any_number(const json::value* v);
std::optional<std::string> text_value(const json::value* v);

// The member read as above; absent members and non-objects give none.
std::optional<std::int64_t> member_whole(const json::value& doc, std::string_view key);
std::optional<double> member_number(const json::value& doc, std::string_view key);
std::optional<std::string> member_text(const json::value& doc, std::string_view key);
// The member when it is a JSON array.
const json::array* member_array(const json::value& doc, std::string_view key);
// True only for the JSON value true.
bool member_true(const json::value& doc, std::string_view key);
// A text of at least one character (blanks count).
bool member_has_text(const json::value& doc, std::string_view key);

// The same over an object, without copying it into a value.
std::optional<std::int64_t> member_whole(const json::object& doc, std::string_view key);
std::optional<double> member_number(const json::object& doc, std::string_view key);
std::optional<std::string> member_text(const json::object& doc, std::string_view key);
const json::array* member_array(const json::object& doc, std::string_view key);
bool member_true(const json::object& doc, std::string_view key);
bool member_has_text(const json::object& doc, std::string_view key);

}  // namespace vk::fiscal
