/*
 * Builds one page of items together with stock figures for the whole company. items_page fetches
 * the organisation's items in name order and items_view does the rest: it takes the figures,
 * narrows the list by search and stock filter, sorts it and cuts out the page. The small readers
 * at the top define what in, low and out mean, and the figures and the filter share them, so a
 * count and its tab agree.
 */
#include "inventory/item_pages.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "inventory/items.hpp"
#include "store/page_values.hpp"
#include "store/search.hpp"

namespace vk::inventory {

namespace {

constexpr const char* kSearchedTexts[] = {"name", "sku", "location"};
constexpr std::size_t kFewShown = 5;

double qty_of(const json::value& i) { return store::page_number(json::find(i, "quantity")); }
double price_of(const json::value& i) { return store::page_number(json::find(i, "price")); }
double reorder_of(const json::value& i) { return store::page_number(json::find(i, "reorderLevel")); }
bool is_out(const json::value& i) { return qty_of(i) == 0; }
// A reorder level of 0 means the item is never low, and neither is one without a quantity. An item
// with 0 pieces and a level of 5 is both low and out, so the two counts can overlap.
bool is_low(const json::value& i) {
  const double r = reorder_of(i);
  return r != 0 && json::find(i, "quantity") && qty_of(i) <= r;
}
std::string created_of(const json::value& i) { return store::page_text(json::find(i, "createdAt")); }

json::array copies(const std::vector<const json::value*>& docs) {
  json::array out;
  out.reserve(docs.size());
  for (const auto* d : docs) out.push_back(*d);
  return out;
}

// The few documents first by `less` (stable), without ordering the others.
template <class Less>
json::array first_few(std::vector<const json::value*> docs, Less less) {
  const std::size_t n = std::min(kFewShown, docs.size());
  std::stable_sort(docs.begin(), docs.end(), less);
  docs.resize(n);
  return copies(docs);
}

}  // namespace

json::object item_figures(const store::OrgDocs& items) {
  std::uint64_t in_stock = 0, out = 0, priced = 0;
  double value = 0, quantity = 0, prices = 0;
  std::vector<const json::value*> low, all;
  all.reserve(items.size());
  for (const auto& i : items) {
    const double q = qty_of(i), p = price_of(i);
    all.push_back(&i);
    if (q > 0) ++in_stock;
    if (is_out(i)) ++out;
    if (is_low(i)) low.push_back(&i);
    // Only items with a price above 0 enter the average: prices 0, 10 and 20 give 15, not 10.
    if (p > 0) ++priced, prices += p;
    value += p * q;
    quantity += q;
  }
  // Taken before `low` is moved into first_few below.
  const std::uint64_t low_count = low.size();
  return json::object{
      {"items", items.size()},
      {"inStock", in_stock},
      {"low", low_count},
      {"out", out},
      {"value", value},
      {"quantity", quantity},
      {"averagePrice", priced ? prices / static_cast<double>(priced) : 0.0},
      {"lowest", first_few(std::move(low),
                           [](const auto* a, const auto* b) {
                             // Orders by the share of the level still in stock: 2 of 10 (0.2)
                             // comes before 4 of 5 (0.8). The division is sound because is_low
                             // lets no level of 0 in.
                             return qty_of(*a) / reorder_of(*a) < qty_of(*b) / reorder_of(*b);
                           })},
      {"newest", first_few(std::move(all), [](const auto* a, const auto* b) { return created_of(*b) < created_of(*a); })},
  };
}

json::object items_view(store::OrgDocs items, const ItemsQuery& query) {
  // Must come before keep_if, which drops items from the list the figures are counted over.
  json::object figures = item_figures(items);
  const store::Search search(query.search);
  const std::string& f = query.filter;
  items.keep_if([&](const json::value& i) {
    if (!search.empty() && !search.finds_members(i, kSearchedTexts)) return false;
    if (f == "in") return qty_of(i) > 0;
    if (f == "low") return is_low(i);
    if (f == "out") return is_out(i);
    return true;
  });
  const auto greater = [](double a, double b) { return a > b; };
  // No branch for "name": the items arrive in that order.
  if (query.sort == "quantity") items.sort_by_key(qty_of, greater);
  else if (query.sort == "price") items.sort_by_key(price_of, greater);
  else if (query.sort == "recent") items.sort_by_key(created_of, [](const std::string& a, const std::string& b) { return b < a; });
  json::object reply = store::page_of(items, query.at);
  reply["figures"] = std::move(figures);
  return reply;
}

Result<json::object> items_page(const store::AppState& app, const auth::SessionState& session,
                                const ItemsQuery& query) {
  auto items = list_inventory_items(app, session);
  if (!items) return std::move(items).take_error();
  return items_view(std::move(*items), query);
}

}  // namespace vk::inventory
