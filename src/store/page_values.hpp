// Record fields read the way the pages read them (asText, numOf and a
// record time read with `new Date`), for figures the back end counts in the
// page's place: a figure counted here is the one the page would have shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.hpp"

namespace vk::store {

// The field as text: absent or null is empty, a text itself, anything else
// as the script engine writes it ("12", "1.5", "true", "[object Object]").
std::string page_text(const json::value* v);
// The field as a number: a finite number, or a text the script engine reads
// as a finite number after cutting blanks ("12", " 1.5 ", "1e3", "0x1f");
// 0 for anything else.
double page_number(const json::value* v);
// The moment of a record time: ISO text as page_time_millis reads it, or a
// number of epoch milliseconds (whole milliseconds toward zero); none for
// anything else or a moment out of the date range.
std::optional<std::int64_t> page_moment(const json::value* v);
// The first of the fields that is present and not null (the page's
// `a ?? b`), or null when neither is.
const json::value* first_set(const json::value& doc, std::string_view a, std::string_view b);

}  // namespace vk::store
