#include "finance/trends.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "finance/org.hpp"
#include "finance/period_figures.hpp"
#include "store/time.hpp"

namespace vk::finance {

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

  std::vector<Window> windows;
  std::vector<YearMonth> labels;
  for (std::int64_t k = n - 1; k >= 0; --k) {
    std::int64_t running = current - k;
    std::int64_t year = running >= 0 ? running / 12 : (running - 11) / 12;
    int month = static_cast<int>(running - year * 12) + 1;
    auto [start, end] = month_window_millis(year, month);
    windows.push_back(Window{start, end});
    labels.push_back({year, month});
  }
  const std::vector<PeriodBooks> books = period_books(s, windows);
  json::array rows;
  for (std::size_t i = 0; i < labels.size(); ++i)
    rows.push_back(json::object{{"month", month_label(labels[i].year, labels[i].month)},
                                {"revenue", books[i].totalRevenue},
                                {"expenses", books[i].totalExpenses}});
  return rows;
}

}  // namespace vk::finance
