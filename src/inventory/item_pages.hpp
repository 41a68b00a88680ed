// The items the Products tab shows, a page at a time: those whose name, SKU
// or location holds the search and that pass the stock filter, in the order
// asked, with the stock figures over every item of the company, so neither
// the page's figures nor its tabs take every item whole.
#pragma once

#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

struct ItemsQuery {
  std::string search;          // as typed; matched lower-cased
  std::string filter = "all";  // all | in | low | out
  std::string sort = "name";   // name | quantity | price | recent
  store::PageAt at;
};

// {items, inStock, low, out, value, quantity, averagePrice, lowest, newest}:
// `lowest` the five items furthest under their reorder level, `newest` the
// five added last.
json::object item_figures(const store::OrgDocs& items);
// {total, page, pageSize, rows, figures}; `items` in name order.
json::object items_view(store::OrgDocs items, const ItemsQuery& query);
Result<json::object> items_page(const store::AppState& app, const auth::SessionState& session,
                                const ItemsQuery& query);

}  // namespace vk::inventory
