// Time text "YYYY-MM-DDTHH:MM:SS.000Z" (UTC, milliseconds always zero),
// epoch milliseconds and the proleptic Gregorian day count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk::store {

std::int64_t now_millis();
std::string now_iso();
std::string iso_from_millis(std::int64_t ms);
// Reads the first 19 bytes; none when shorter or malformed.
std::optional<std::int64_t> parse_iso_millis(std::string_view text);
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d);

// 24 lower-case hex digits from 12 random bytes.
std::string new_object_id();

}  // namespace vk::store
