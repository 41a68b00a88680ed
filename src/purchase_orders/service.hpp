// Purchase orders of the signed-in account's organisation (collection
// `purchase_orders`). An order is found by its `_id` (the `poNumber`
// argument), never by its stored `poNumber`; `_id`, `orgId` and `companyId`
// never come from the page. The service enforces no status transition.
// Every list is newest first by `createdAt` read as a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::purchase_orders {

inline constexpr const char* kPurchaseOrders = "purchase_orders";

// "Invalid purchase order payload". `poNumber` is set to the new `_id`.
Result<json::value> create_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& data);
// The order, or null (also when the collection cannot be read).
Result<json::value> get_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view po_number);
// "Purchase order not found", then "Invalid update payload".
Result<json::value> update_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view po_number, const json::value& data);
// Sets "approved" and `approvedBy` from any status.
Result<json::value> approve_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                           std::string_view po_number, std::string_view approved_by);
// "Purchase order not found"; whether a document was removed.
Result<json::value> delete_purchase_order(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view po_number);
// The three lists by organisation answer "Cannot access another
// organization" for any organisation but the session's.
Result<store::OrgDocs> list_purchase_orders_by_org(const store::AppState& app, const auth::SessionState& session,
                                                std::string_view org_id);
Result<store::OrgDocs> list_purchase_orders_by_status(const store::AppState& app, const auth::SessionState& session,
                                                   std::string_view org_id, std::string_view status);
Result<store::OrgDocs> list_purchase_orders_by_vendor(const store::AppState& app, const auth::SessionState& session,
                                                   std::string_view org_id, std::string_view vendor);
Result<store::OrgDocs> list_purchase_orders_for_current_org(const store::AppState& app,
                                                         const auth::SessionState& session, std::uint64_t limit);

}  // namespace vk::purchase_orders
