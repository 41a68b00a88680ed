// The point-of-sale menu: menu items (collection `menu_items`) made from
// inventory items by the sync, tied to them only by name, and the menu
// categories (collection `menu_categories`), which no command writes.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "bridge/records.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::pos {

inline constexpr const char* kMenuItems = "menu_items";
inline constexpr const char* kMenuCategories = "menu_categories";

// Oldest first by `createdAt` text; only `isAvailable` false hides an item
// (unless include_unavailable); a category compares with the id text of
// the item's `categoryId` (missing: the empty text).
Result<json::value> list_menu_items(const store::AppState& app, const auth::SessionState& session,
                                    const std::optional<std::string>& category_id, bool include_unavailable);
// A page of those items, {total, page, pageSize, rows}: "Items in POS" counts
// the menu without taking it whole.
Result<json::object> menu_items_page(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& category_id, bool include_unavailable,
                                     store::PageAt at);
// By `displayOrder` (only a JSON integer in the int64 range counts; else 0).
Result<store::OrgDocs> list_menu_categories(const store::AppState& app, const auth::SessionState& session);
// "Inventory item not found", "Menu item already exists for this inventory item".
Result<json::value> sync_inventory_item_to_pos(const store::AppState& app, const auth::SessionState& session,
                                               const bridge::SyncInventoryToPosInput& input);
// The organisation's inventory items whose text name no menu item of the
// organisation bears (an unreadable menu counts as empty).
Result<json::value> list_inventory_items_for_pos(const store::AppState& app, const auth::SessionState& session);

}  // namespace vk::pos
