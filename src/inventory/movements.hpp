// The stock-movement log (collection `stock_movements`). Recording a
// movement changes its item's quantity first and then logs the change;
// a logged movement is never changed. Deleting one undoes its change on the
// item's current quantity (never below zero), so later sales stay counted.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/records.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

inline constexpr const char* kMovements = "stock_movements";

// IN adds, OUT subtracts (stopping at 0), ADJUST sets. Errors in order:
// "itemId required", "Inventory item not found", "Invalid movement type".
Result<json::value> create_stock_movement(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& data);
// Newest first (by `createdAt` text), at most `limit`.
Result<store::OrgDocs> list_stock_movements(const store::AppState& app, const auth::SessionState& session,
                                         const bridge::StockMovementFilters& filters);
// "Stock movement not found". Putting the item back is best effort: an
// unreadable collection, a missing item or a failed write does not stop it.
Result<json::value> delete_stock_movement(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view movement_id);

}  // namespace vk::inventory
