// The finance time rules, all in UTC epoch milliseconds with inclusive
// bounds: days, calendar months, and when a document counts as dated inside
// a window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"

namespace vk::finance {

inline constexpr std::int64_t kDayMillis = 86'400'000;

struct Window {
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> end;
  bool contains(std::int64_t t) const { return (!start || t >= *start) && (!end || t <= *end); }
};

std::int64_t start_of_day(std::int64_t t);
// The day's last millisecond (floor division, so before 1970 too).
std::int64_t end_of_day(std::int64_t t);

struct YearMonth {
  std::int64_t year;
  int month;  // 1 to 12
};
YearMonth year_month_of(std::int64_t t);
// First and last millisecond of the month.
std::pair<std::int64_t, std::int64_t> month_window_millis(std::int64_t year, int month);

// A list's date range: the start as it reads, the end moved to the last
// millisecond of its day; a text that does not read is no bound, one with
// impossible fields is refused (store::kImpossibleTime).
Result<Window> range_window(const std::optional<std::string>& start, const std::optional<std::string>& end);

// The member's time when it is a text that reads.
std::optional<std::int64_t> member_time(const json::value& doc, std::string_view key);

// Dated by the member when it reads to a time other than 0, and then inside
// when the window holds it; a document without such a time is inside every
// window.
bool dated_inside(const json::value& doc, std::string_view key, const Window& window);
// The time dated_inside judges by; none for a document inside every window.
std::optional<std::int64_t> dated_time(const json::value& doc, std::string_view key);

// An expense's time is its `date`, else its `createdAt`, whichever first
// reads above 0; one without is inside every window; one before 2000 counts
// as dated now.
bool expense_in_window(const json::value& expense, const Window& window);
// The time expense_in_window judges by (`now` for one before 2000); none
// for an expense inside every window.
std::optional<std::int64_t> expense_time(const json::value& expense, std::int64_t now);

// Status "completed", timed by the first of `completedAt`, `createdAt`,
// `date` that reads above 0 (else 0).
bool completed_pos_order_in_window(const json::value& order, const Window& window);
// The time completed_pos_order_in_window judges a completed order by.
std::int64_t completed_order_time(const json::value& order);


}  // namespace vk::finance
