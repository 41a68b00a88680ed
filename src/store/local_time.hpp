// Moments as the page reads them. Record times are ISO 8601 text; the page
// turns them into moments with the script engine's date parser and groups
// them by month in the machine's local time zone. The back end and the web
// view run on one machine under one time zone, so a figure grouped here
// falls in the month the page would have put it in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk::store {

// Epoch milliseconds of ISO 8601 date-time text as the page's date parser
// reads it: "YYYY-MM-DD" (UTC midnight), "YYYY-MM-DDTHH:MM[:SS[.s…]]" with
// "Z" or "±HH:MM" (that offset) or without one (local time); none for any
// other text or a field that names no moment.
std::optional<std::int64_t> page_time_millis(std::string_view text);

// The local calendar month of a moment: "YYYY-MM".
std::string local_month_key(std::int64_t ms);
// The first moment of the local calendar month that holds `ms`.
std::int64_t local_month_start(std::int64_t ms);

}  // namespace vk::store
