// The reports page's one reply: a period's takings, paid invoices, expenses
// and stock, the calendar-month trend, the best-selling products and the
// takings by payment method.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "analytics/builders.hpp"
#include "analytics/figures.hpp"
#include "analytics/scope.hpp"
#include "finance/period_figures.hpp"
#include "finance/windows.hpp"

namespace vk::analytics {

namespace {

inline constexpr std::size_t kTopProducts = 8;
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The month runs from 1 to 12, as the finance calendar functions and the label lookup in
// trend_entries expect.
struct Month {
  std::int64_t year;
  int month;
};

Month months_before(std::int64_t now, int back) {
  finance::YearMonth ym = finance::year_month_of(now);
  // Counts months on one running line so that stepping back crosses years by itself. From March
  // 2024, three back is 2024 * 12 + 2 - 3 = 24287, which gives year 2023 and remainder 11, so
  // December.
  std::int64_t running = ym.year * 12 + (ym.month - 1) - back;
  // Division in C++ truncates toward zero, so negative values are shifted first to round down.
  // Without that, -1 would give year 0 and a month out of range instead of December of year -1.
  std::int64_t year = running >= 0 ? running / 12 : (running - 11) / 12;
  return {year, static_cast<int>(running - year * 12) + 1};
}

// The span bounds the summary and the sales lists; trend_months sets separately how many calendar
// months the trend shows.
struct Period {
  Span span;
  int trend_months;
};

Period period_of(std::string_view code, std::int64_t now) {
  Span today = today_span(now);
  auto from_month = [now](int back) {
    Month m = months_before(now, back);
    return month_bounds_millis(m.year, m.month).first;
  };
  // Today is one of the seven days, hence six days back. The longer codes start on the first of a
  // month: in May, "90d" runs from 1 February to the end of today, with a trend of March, April
  // and May.
  if (code == "7d") return {{today.first - 6 * kDayMillis, today.last}, 6};
  if (code == "90d") return {{from_month(3), today.last}, 3};
  if (code == "12m") return {{from_month(12), today.last}, 12};
  // Serves "30d" and any code not known above: today and the 29 days before it, with a six-month
  // trend.
  return {{today.first - 29 * kDayMillis, today.last}, 6};
}

// The fallback replaces a missing or non-text value; an empty text is kept as it is.
std::string text_or(const json::value& doc, std::string_view key, std::string_view fallback) {
  if (const json::object* o = doc.if_object()) {
    auto it = o->find(key);
    if (it != o->end() && it->value().is_string()) return std::string(it->value().get_string());
  }
  return std::string(fallback);
}

std::int64_t truncated_quantity(double q) {
  // Casting NaN or a value beyond 64 bits is undefined, so those are settled first. The limit is 2
  // to the power 63, the first double too large for the type. Ordinary values lose their fraction:
  // 2.9 gives 2.
  if (std::isnan(q)) return 0;
  if (q >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (q <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(q);
}

// Comparing NaN directly would break the consistent ordering the sort relies on. Infinite amounts
// also rank as 0; the amount in the reply itself is left unchanged.
double sort_amount(double x) { return std::isfinite(x) ? x : 0.0; }

// Adds up order lines by product name, matched exactly, so "Tea" and "tea" are two products. Each
// pointer must refer to a JSON object, since its members are looked up without a further check.
json::array top_products_entries(const std::vector<const json::value*>& period_orders) {
  struct Tally {
    double quantity = 0;
    double revenue = 0;
  };
  std::map<std::string, Tally> by_name;
  for (const json::value* o : period_orders) {
    const json::object* obj = o->if_object();
    auto it = obj->find("items");
    // An order without a list of items adds no product, though it still counts in the payment mix.
    if (it == obj->end() || !it->value().is_array()) continue;
    for (const auto& line : it->value().get_array()) {
      double q = read_number(line, "quantity");
      double p = read_number(line, "price");
      // Lines without a text name share one "Unknown" row. A line missing its price still adds its
      // quantity, with revenue 0.
      Tally& t = by_name[text_or(line, "name", "Unknown")];
      t.quantity += q;
      t.revenue += p * q;
    }
  }
  std::vector<std::pair<std::string, Tally>> rows(by_name.begin(), by_name.end());
  // Rows arrive in name order from the map and the sort is stable, so products with equal revenue
  // stay in name order and the reply does not vary between calls.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return sort_amount(a.second.revenue) > sort_amount(b.second.revenue);
  });
  // Cut after sorting; cutting earlier would keep the first names, not the best sellers.
  if (rows.size() > kTopProducts) rows.resize(kTopProducts);
  json::array out;
  // Quantities are truncated after summing, so two lines of 0.5 show as 1, not 0.
  for (auto& [name, t] : rows)
    out.push_back(json::object{{"name", name}, {"quantity", truncated_quantity(t.quantity)}, {"revenue", t.revenue}});
  return out;
}

json::array payment_mix_entries(const std::vector<const json::value*>& period_orders) {
  struct Tally {
    std::uint64_t count = 0;
    double amount = 0;
  };
  std::map<std::string, Tally> by_method;
  for (const json::value* o : period_orders) {
    // Orders without a text method are grouped with those whose method is literally "other".
    Tally& t = by_method[text_or(*o, "paymentMethod", "other")];
    ++t.count;
    t.amount += read_number(*o, "total");
  }
  std::vector<std::pair<std::string, Tally>> rows(by_method.begin(), by_method.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return sort_amount(a.second.amount) > sort_amount(b.second.amount);
  });
  // Unlike the products, the methods are not cut to a fixed number, so the counts add up to the
  // period's orders.
  json::array out;
  for (auto& [method, t] : rows) out.push_back(json::object{{"amount", t.amount}, {"count", t.count}, {"method", method}});
  return out;
}

// Each month's books, counted as finance counts them.
json::array trend_entries(const finance::PeriodSources& sources, int count, std::int64_t now) {
  std::vector<Month> months;
  std::vector<finance::Window> windows;
  // Goes from the oldest month to the current one: a count of 3 in May gives March, April and May.
  // The current month is covered to its end, not just to today.
  for (int back = count - 1; back >= 0; --back) {
    months.push_back(months_before(now, back));
    Span span = month_bounds_millis(months.back().year, months.back().month);
    windows.push_back(finance::Window{span.first, span.last});
  }
  // Books are matched to months by position, so both vectors must be filled together and in the
  // same order.
  const std::vector<finance::PeriodBooks> books = finance::period_books(sources, windows);
  json::array out;
  for (std::size_t i = 0; i < months.size(); ++i) {
    // Two-digit year, with the second remainder keeping it from going negative. 2005 gives 5,
    // which the label pads to "05".
    std::int64_t yy = ((months[i].year % 100) + 100) % 100;
    std::string label = std::string(kMonthNames[months[i].month - 1]) + " " + (yy < 10 ? "0" : "") + std::to_string(yy);
    out.push_back(json::object{{"cashierRevenue", books[i].cashierRevenue},
                               {"expenses", books[i].totalExpenses},
                               {"financeRevenue", books[i].invoiceRevenue},
                               {"label", label},
                               {"posRevenue", books[i].posRevenue}});
  }
  return out;
}

// Has the same keys as a full reply, with the range echoed as received. A key added to the summary
// in reports_page_data belongs here too.
json::object zero_reply(const std::string& code) {
  json::object summary;
  for (const char* key : {"cashierRevenue", "expenses", "financeRevenue", "inventoryItems", "lowStock", "netIncome",
                          "outOfStock", "posOrders", "posRevenue", "totalRevenue"})
    summary[key] = 0;
  return json::object{{"paymentMix", json::array{}},
                      {"range", code},
                      {"summary", std::move(summary)},
                      {"topProducts", json::array{}},
                      {"trend", json::array{}}};
}

}  // namespace

json::object reports_page_data(const store::AppState& app, const auth::SessionState& session, const OptText& range,
                               std::int64_t now) {
  std::string code = range.value_or("30d");
  Scope scope = resolve_scope(app, session, std::nullopt);
  // This reply has no way to carry a failure, so a scope other than a resolved organisation gets
  // zeros instead of an error.
  if (scope.kind != Scope::Kind::Org) return zero_reply(code);
  Period period = period_of(code, now);

  // Revenue, expenses and net as finance counts them; the sales lists
  // (products, payment methods) are the period's completed orders.
  const finance::Window window{period.span.first, period.span.last};
  // Has to outlive period_orders, which keeps pointers into its posOrders rather than copies.
  const finance::PeriodSources sources = finance::read_period_sources(app, scope.org);
  const finance::PeriodBooks books = finance::period_books(sources, window);
  store::OrgDocs items = org_docs(app, "inventory_items", scope.org);

  std::vector<const json::value*> period_orders;
  for (const auto& o : sources.posOrders)
    if (finance::completed_pos_order_in_window(o, window)) period_orders.push_back(&o);
  // Stock is counted as it stands now; the chosen period has no effect on it.
  StockCounts stock = stock_counts(items);

  json::object summary{{"cashierRevenue", books.cashierRevenue},
                       {"expenses", books.totalExpenses},
                       {"financeRevenue", books.invoiceRevenue},
                       {"inventoryItems", stock.items},
                       {"lowStock", stock.low},
                       {"netIncome", books.netIncome},
                       {"outOfStock", stock.out},
                       {"posOrders", books.posOrders},
                       {"posRevenue", books.posRevenue},
                       {"totalRevenue", books.totalRevenue}};
  // The company's money is for those who may use finance; the register's
  // takings (its sales, their methods and products) also for those who may
  // use the till. The others see the counts alone.
  if (!scope.finance)
    for (const char* key : {"cashierRevenue", "expenses", "financeRevenue", "netIncome", "totalRevenue"})
      summary.erase(key);
  if (!scope.takings) summary.erase("posRevenue");
  // Lists the caller may not see are sent as empty arrays, so their keys stay, whereas withheld
  // summary figures are removed outright.
  return json::object{{"paymentMix", scope.takings ? payment_mix_entries(period_orders) : json::array{}},
                      {"range", code},
                      {"summary", std::move(summary)},
                      {"topProducts", scope.takings ? top_products_entries(period_orders) : json::array{}},
                      {"trend", scope.finance ? trend_entries(sources, period.trend_months, now) : json::array{}}};
}

}  // namespace vk::analytics
