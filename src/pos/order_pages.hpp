// The till's order history and register one page at a time: every order of
// the organisation is searched and counted, and only the page shown travels,
// so an older sale can be found to reprint or refund however many there are.
#pragma once

#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"
#include "store/search.hpp"

namespace vk::pos {

struct OrderQuery {
  // As typed; kept are the orders whose order number (else `_id`) or table
  // holds it, trimmed and lower-cased. Empty: every order.
  std::string search;
  // "All", or the status an order must have (a missing or empty status
  // reads as "completed").
  std::string status = "All";
  store::PageAt at;
};

// An order's number as the history shows it: its `orderId` when that is a
// non-empty text, else its `_id`.
std::string order_key(const json::value& order);
// Its status, "completed" when it has none.
std::string order_status(const json::value& order);
// The order's number and table hold the search's words.
bool order_matches(const json::value& order, const store::Search& search);

// {total, page, pageSize, rows, all, statuses}: the orders newest first that
// the search and status keep, one page of them; `all` counts every order
// and `statuses` lists every status met, in the list's order.
Result<json::object> orders_page(const store::AppState& app, const auth::SessionState& session,
                                 const OrderQuery& query);

// {total, page, pageSize, rows, people}: the register's orders newest first
// that the search keeps (by number, table or the seller's or completer's
// name), one page of them with the names looked up again as the register
// activity does; `people` is [{name, completed}] over every order, each
// person who sold or completed one ("—" for a missing name) in order of first
// appearance, with the completed orders they completed.
Result<json::object> register_page(const store::AppState& app, const auth::SessionState& session,
                                   const OrderQuery& query);

}  // namespace vk::pos
