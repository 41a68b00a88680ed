// The till's products: the organisation's inventory items priced above 0,
// grouped by stock location, asked for one page at a time so the till does
// not parse and hold a whole catalogue to show the tiles on screen.
#pragma once

#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::pos {

struct ProductQuery {
  std::string category = "all";  // "all" or the location a product must stand at
  std::string search;            // as typed: every word in the name or the price
  store::PageAt at;
};

// {total, page, pageSize, rows, categories}: the items of the page, in the
// inventory's order (by name), and every location with its count of priced
// items, "all" first, then by count descending and title.
json::object products_view(store::OrgDocs items, const ProductQuery& query);
Result<json::object> products_page(const store::AppState& app, const auth::SessionState& session,
                                   const ProductQuery& query);

}  // namespace vk::pos
