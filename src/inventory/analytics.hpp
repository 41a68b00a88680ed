// The inventory page's Analytics tab worked out over every item, sale and
// stock movement of the company, so that the tab takes a few figures instead
// of three whole collections.
#pragma once

#include <cstdint>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

struct AnalyticsQuery {
  std::int64_t days = 30;  // the sales of the last `days` days; 0: all of them
  std::int64_t now_ms = 0;
};

// {figures, trend, movements, bands, categories, top}:
// - figures {value (price times quantity over every item), items, low (items
//   at or under their reorder level), orders (the period's orders of any
//   status), sales (the period's completed orders' totals)};
// - trend {days, a, b}: the completed sales per UTC day (the first ten
//   characters of createdAt), the last 14 days that have any, in date order
//   (b is 0); movements the same of every stock movement, a the quantities in
//   and b the quantities out;
// - bands: the number of items whose value lies in [0, 50), [50, 100), [100,
//   200), [200, 500) and from 500;
// - categories [{name, quantity}]: quantity per category ("Uncategorized" for
//   none), largest first, at most 8;
// - top [{key, name, quantity, revenue}]: the period's completed order lines
//   by item (its itemId, else its name), largest revenue first, at most 10.
json::object inventory_analytics(const store::OrgDocs& items, const store::OrgDocs& orders,
                                 const store::OrgDocs& movements, const AnalyticsQuery& query);
Result<json::object> get_inventory_analytics(const store::AppState& app, const auth::SessionState& session,
                                             const AnalyticsQuery& query);

}  // namespace vk::inventory
