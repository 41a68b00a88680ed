// Time text "YYYY-MM-DDTHH:MM:SS.000Z" (UTC, milliseconds always zero),
// epoch milliseconds and the proleptic Gregorian day count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vk::store {

std::int64_t now_millis();
std::string now_iso();
std::string iso_from_millis(std::int64_t ms);
// Reads the first 19 bytes; none when shorter or malformed. Fields beyond
// the calendar's ranges carry over (month 13 is January of the next year).
std::optional<std::int64_t> parse_iso_millis(std::string_view text);
// Whether the text reads (as parse_iso_millis reads it) with a field that
// names no moment: a month outside 1 to 12, a day beyond its month, an
// hour outside 0 to 23, a minute or second outside 0 to 59.
bool has_impossible_time_fields(std::string_view text);
// A time a caller gives to filter or delete by: the moment, or none when
// the text does not read. One with impossible fields is refused
// (kImpossibleTime) rather than carried over to another moment.
inline constexpr const char* kImpossibleTime = "Invalid date";
Result<std::optional<std::int64_t>> parse_time_bound(std::string_view text);
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d);

// 24 lower-case hex digits from 12 random bytes.
std::string new_object_id();

}  // namespace vk::store
