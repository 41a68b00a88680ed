/*
 * Works out day and month bounds in UTC milliseconds, reads list ranges, and picks the time by
 * which a stored document is judged. The window checks call the matching time function first and
 * then Window::contains, so a listing that needs the time itself can use the same rule. Documents
 * without a usable time differ by kind: expenses and dated documents pass every window, while
 * completed orders are tested as time 0.
 */
#include "finance/windows.hpp"

#include "accounting/values.hpp"
#include "finance/records.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

constexpr std::int64_t kYear2000Millis = 946'684'800'000;

// C++ division truncates toward zero, so a negative inexact quotient needs one less. For -1 and
// 86,400,000 the plain quotient is 0 and the result is -1, which puts the last millisecond of 1969
// in day -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

std::int64_t start_of_day(std::int64_t t) { return floor_div(t, kDayMillis) * kDayMillis; }
std::int64_t end_of_day(std::int64_t t) { return start_of_day(t) + kDayMillis - 1; }

YearMonth year_month_of(std::int64_t t) {
  // Civil date from the day count (400-year cycles of 146,097 days).
  std::int64_t z = floor_div(t, kDayMillis) + 719468;
  // The shifted count starts at 1 March of year 0, so a leap day ends its year. For t = 0, z is
  // 719468, era 4, doe 135080, yoe 369 and doy 306.
  std::int64_t era = floor_div(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  // Months count from March as 0, so 10 and 11 are January and February of the next civil year,
  // hence the added year below. Day 306 gives mp 10, which is January 1970.
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month};
}

std::pair<std::int64_t, std::int64_t> month_window_millis(std::int64_t year, int month) {
  // Day counts from 1970-01-01.
  const std::int64_t epoch = store::days_from_civil(1970, 1, 1);
  std::int64_t first = store::days_from_civil(year, month, 1) - epoch;
  std::int64_t next =
      (month == 12 ? store::days_from_civil(year + 1, 1, 1) : store::days_from_civil(year, month + 1, 1)) - epoch;
  return {first * kDayMillis, next * kDayMillis - 1};
}

Result<Window> range_window(const std::optional<std::string>& start, const std::optional<std::string>& end) {
  Window w;
  if (start) {
    auto t = store::parse_time_bound(*start);
    if (!t) return std::move(t).take_error();
    w.start = *t;
  }
  if (end) {
    auto t = store::parse_time_bound(*end);
    if (!t) return std::move(t).take_error();
    // The outer result carries a refusal and the inner optional an unreadable text, which leaves
    // the end open.
    if (*t) w.end = end_of_day(**t);
  }
  return w;
}

std::optional<std::int64_t> member_time(const json::value& doc, std::string_view key) {
  auto* text = json::find_string(doc, key);
  if (!text) return std::nullopt;
  return store::parse_iso_millis(std::string_view(*text));
}

std::optional<std::int64_t> dated_time(const json::value& doc, std::string_view key) {
  auto t = member_time(doc, key);
  if (!t || *t == 0) return std::nullopt;
  return t;
}

bool dated_inside(const json::value& doc, std::string_view key, const Window& window) {
  auto t = dated_time(doc, key);
  return !t || window.contains(*t);
}

std::optional<std::int64_t> expense_time(const json::value& expense, std::int64_t now) {
  for (const char* key : {"date", "createdAt"})
    if (auto candidate = member_time(expense, key); candidate && *candidate > 0)
      return *candidate < kYear2000Millis ? now : *candidate;
  return std::nullopt;
}

bool expense_in_window(const json::value& expense, const Window& window) {
  auto t = expense_time(expense, store::now_millis());
  return !t || window.contains(*t);
}

std::int64_t completed_order_time(const json::value& order) {
  for (const char* key : {"completedAt", "createdAt", "date"})
    if (auto candidate = member_time(order, key); candidate && *candidate > 0) return *candidate;
  // Time 0 still meets the window, so a start after 1970 leaves the order out.
  return 0;
}

bool completed_pos_order_in_window(const json::value& order, const Window& window) {
  return member_is_one_of(order, "status", {"completed"}) && window.contains(completed_order_time(order));
}

}  // namespace vk::finance
