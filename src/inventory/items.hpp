// Inventory items of the signed-in account's organisation (collection
// `inventory_items`). Creation gives a new `_id` and the session's `orgId`
// and nothing else; the page never sets `_id`, `orgId` or `companyId`.
// Quantities change through stock movements, sales, updates and imports.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

inline constexpr const char* kItems = "inventory_items";

// "Invalid item payload" when data is not an object.
Result<json::value> create_inventory_item(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& data);
// By `name`, bytewise ascending (a missing name first); no limit.
Result<store::OrgDocs> list_inventory_items(const store::AppState& app, const auth::SessionState& session);
// Copies the patch's keys over the item (not `_id`, `orgId`, `companyId`);
// a patch that is not an object changes nothing. "Inventory item not found".
Result<json::value> update_inventory_item(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view item_id, const json::value& patch);
// The item's movements stay. "Inventory item not found".
Result<json::value> delete_inventory_item(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view item_id);

// The first document of the organisation whose `_id` gives this id text.
json::value* find_org_item(json::array& docs, std::string_view id, std::string_view org_id);

}  // namespace vk::inventory
