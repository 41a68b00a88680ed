/*
 * Computes the figures, trends and rankings of the inventory analytics page.
 * get_inventory_analytics checks the session and loads items, orders and movements;
 * inventory_analytics then goes once through each list and touches no store. The query's period
 * limits the orders alone: stock figures, bands, categories and movements ignore it.
 */
#include "inventory/analytics.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "auth/guards.hpp"
#include "inventory/item_pages.hpp"
#include "inventory/items.hpp"
#include "inventory/movements.hpp"
#include "store/page_values.hpp"

namespace vk::inventory {

namespace {

constexpr const char* kOrders = "pos_orders";
constexpr std::size_t kDaysShown = 14;
constexpr std::int64_t kDayMs = 24 * 3600 * 1000;

double number_at(const json::value& doc, std::string_view key) { return store::page_number(json::find(doc, key)); }

// Two sums per day key ("YYYY-MM-DD"), the last 14 days in date order.
class DailySums {
 public:
  void add(const json::value& doc, double a, double b) {
    // An entry without a text createdAt belongs to no day and is left out.
    const auto* created = json::find_string(doc, "createdAt");
    if (!created || created->empty()) return;
    // The first 10 characters of "YYYY-MM-DDThh:mm" are the day. Such keys sort as text in date
    // order, which last() relies on.
    auto& sums = days_[std::string(created->data(), std::min<std::size_t>(10, created->size()))];
    sums.first += a;
    sums.second += b;
  }
  json::object last() const {
    json::array keys, a, b;
    auto from = days_.begin();
    // With 20 days it skips 6 and keeps the last 14. The check matters because the unsigned
    // subtraction would wrap for fewer. Days without entries have no key, so the 14 may span a
    // longer time.
    if (days_.size() > kDaysShown) std::advance(from, days_.size() - kDaysShown);
    for (auto at = from; at != days_.end(); ++at) {
      keys.emplace_back(at->first);
      a.push_back(at->second.first);
      b.push_back(at->second.second);
    }
    // The three arrays run in parallel: the same index means the same day.
    return json::object{{"days", std::move(keys)}, {"a", std::move(a)}, {"b", std::move(b)}};
  }

 private:
  std::map<std::string, std::pair<double, double>> days_;
};

// Running sums for one sold item; key groups the order lines, name is for display.
struct Seller {
  std::string key, name;
  double quantity = 0, revenue = 0;
};

}  // namespace

json::object inventory_analytics(const store::OrgDocs& items, const store::OrgDocs& orders,
                                 const store::OrgDocs& movements, const AnalyticsQuery& query) {
  const json::object stock = item_figures(items);
  std::array<std::uint64_t, 5> bands{};
  std::vector<std::pair<std::string, double>> categories;
  for (const auto& i : items) {
    const double v = number_at(i, "price") * number_at(i, "quantity");
    // The lower bound belongs to the band: 4 pieces at 12.5 make 50, which is band 1, and 500 is
    // band 4. Negative and NaN values enter no band, so the bands may sum to less than the number
    // of items.
    if (v >= 0) bands[v < 50 ? 0 : v < 100 ? 1 : v < 200 ? 2 : v < 500 ? 3 : 4] += 1;
    const auto* c = json::find_string(i, "category");
    // Items with a missing, empty or non-text category share one group.
    const std::string name = c && !c->empty() ? std::string(c->data(), c->size()) : std::string("Uncategorized");
    // A linear search keeps the categories in order of first appearance, and the stable sort
    // preserves that order for equal quantities.
    auto at = std::find_if(categories.begin(), categories.end(), [&](const auto& e) { return e.first == name; });
    if (at == categories.end()) categories.emplace_back(name, number_at(i, "quantity"));
    else at->second += number_at(i, "quantity");
  }
  std::stable_sort(categories.begin(), categories.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  // Guarded because resize would pad a shorter list with empty entries.
  if (categories.size() > 8) categories.resize(8);

  // Zero days means no limit: no time is below the minimum. For 7 days the start is now_ms less
  // 604,800,000.
  const std::int64_t since = query.days == 0 ? std::numeric_limits<std::int64_t>::min() : query.now_ms - query.days * kDayMs;
  std::uint64_t in_period = 0;
  double sales = 0;
  DailySums trend;
  std::vector<Seller> sellers;
  for (const auto& o : orders) {
    const auto t = store::page_time(json::find(o, "createdAt"));
    // An order without a readable time is dropped even when there is no limit. One exactly at the
    // start counts.
    if (!t || *t < since) continue;
    // Counts orders of every status, while sales, trend and top sellers take completed ones only.
    ++in_period;
    if (!store::member_is(o, "status", "completed")) continue;
    // Sales use the order's own total, but sellers use line price times quantity, so the revenues
    // need not add up to the sales.
    const double total = number_at(o, "total");
    sales += total;
    trend.add(o, total, 0);
    const json::value* lines = json::find(o, "items");
    if (!lines || !lines->is_array()) continue;
    for (const auto& l : lines->get_array()) {
      // Lines group by itemId, with the name used when no itemId is set, so a renamed item stays
      // one seller. The name shown is that of its first line.
      const std::string key = store::page_text(store::first_set(l, "itemId", "name"));
      auto at = std::find_if(sellers.begin(), sellers.end(), [&](const Seller& s) { return s.key == key; });
      if (at == sellers.end()) {
        const auto* name = json::find_string(l, "name");
        sellers.push_back({key, name ? std::string(name->data(), name->size()) : std::string("Unknown")});
        // push_back may move the elements and make the old iterator invalid, so it is taken again.
        at = sellers.end() - 1;
      }
      const double q = number_at(l, "quantity");
      at->quantity += q;
      at->revenue += number_at(l, "price") * q;
    }
  }
  // Ranks by revenue, not quantity; ties keep the order in which they were first seen.
  std::stable_sort(sellers.begin(), sellers.end(), [](const Seller& a, const Seller& b) { return a.revenue > b.revenue; });
  if (sellers.size() > 10) sellers.resize(10);

  DailySums moves;
  for (const auto& m : movements) {
    const double q = number_at(m, "quantity");
    // The first sum is stock in, the second stock out. Another type adds zero to both but still
    // gives its day an entry.
    moves.add(m, store::member_is(m, "type", "IN") ? q : 0, store::member_is(m, "type", "OUT") ? q : 0);
  }

  json::array band_counts, cats, top;
  for (auto n : bands) band_counts.push_back(n);
  for (const auto& [name, quantity] : categories) cats.push_back(json::object{{"name", name}, {"quantity", quantity}});
  for (const auto& s : sellers)
    top.push_back(json::object{{"key", s.key}, {"name", s.name}, {"quantity", s.quantity}, {"revenue", s.revenue}});
  return json::object{
      {"figures", json::object{{"value", stock.at("value")}, {"items", stock.at("items")}, {"low", stock.at("low")},
                               {"orders", in_period}, {"sales", sales}}},
      {"trend", trend.last()},
      {"movements", moves.last()},
      {"bands", std::move(band_counts)},
      {"categories", std::move(cats)},
      {"top", std::move(top)},
  };
}

Result<json::object> get_inventory_analytics(const store::AppState& app, const auth::SessionState& session,
                                             const AnalyticsQuery& query) {
  auto ctx = auth::require_session(app, session);
  // The first failure ends the call, so no partial figures are returned.
  if (!ctx) return std::move(ctx).take_error();
  auto items = list_inventory_items(app, session);
  if (!items) return std::move(items).take_error();
  auto orders = store::view_org_docs(app, kOrders, ctx->companyId);
  if (!orders) return std::move(orders).take_error();
  auto movements = store::view_org_docs(app, kMovements, ctx->companyId);
  if (!movements) return std::move(movements).take_error();
  return inventory_analytics(*items, *orders, *movements, query);
}

}  // namespace vk::inventory
