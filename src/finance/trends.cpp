/*
 * Builds one row per calendar month by running period_books over a moving window. The
 * organisation's sources are read once and shared by all rows, so the rows describe the same
 * state. Months are numbered as year * 12 + month - 1, which makes stepping back over a new year
 * plain subtraction.
 */
#include "finance/trends.hpp"

#include <algorithm>
#include <cstdio>

#include "finance/org.hpp"
#include "finance/period_figures.hpp"
#include "store/time.hpp"

namespace vk::finance {

// The month runs from 1 to 12, since month - 1 indexes kNames.
std::string month_label(std::int64_t year, int month) {
  static constexpr const char* kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::int64_t yy = ((year % 100) + 100) % 100;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s %02lld", kNames[month - 1], static_cast<long long>(yy));
  return buf;
}

Result<json::array> monthly_trends(const store::AppState& app, const auth::SessionState& session,
                                   const std::optional<std::string>& org_id,
                                   const std::optional<std::uint64_t>& months) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  PeriodSources s = read_period_sources(app, org->org);
  std::int64_t n = static_cast<std::int64_t>(std::clamp<std::uint64_t>(months.value_or(6), 1, 24));
  YearMonth now = year_month_of(store::now_millis());
  std::int64_t current = now.year * 12 + (now.month - 1);

  json::array rows;
  for (std::int64_t k = n - 1; k >= 0; --k) {
    std::int64_t running = current - k;
    // From January 2025 (24300), k = 2 gives 24298, so year 2024 and month 11. The -11 rounds down
    // below zero, where plain division would round toward zero.
    std::int64_t year = running >= 0 ? running / 12 : (running - 11) / 12;
    int month = static_cast<int>(running - year * 12) + 1;
    auto [start, end] = month_window_millis(year, month);
    Window window{start, end};
    const PeriodBooks books = period_books(s, window);
    rows.push_back(json::object{{"month", month_label(year, month)},
                                {"revenue", books.totalRevenue},
                                {"expenses", books.totalExpenses}});
  }
  return rows;
}

}  // namespace vk::finance
