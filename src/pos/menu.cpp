/*
 * Lists a till's menu items and categories and turns stock items into menu items, for the
 * session's organisation alone. Each call gets the organisation from the session first and returns
 * that error before reading anything. Listings filter and sort what the store holds and write
 * nothing; only the sync writes, one new menu item per call. The sync and the list of items still
 * to be synced both compare names exactly, so changing how one compares means changing the other.
 */
#include "pos/menu.hpp"

#include <set>

#include "auth/guards.hpp"
#include "inventory/clock.hpp"
#include "inventory/items.hpp"
#include "inventory/quantity.hpp"
#include "json/copy_kept.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/intent.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::pos {

namespace {

// A missing `categoryId` and one with no id text both give the empty text, so a filter of "" picks
// the items without a category, while no filter at all keeps every category.
std::string category_of(const json::value& item) {
  const json::value* c = json::find(item, "categoryId");
  return c ? store::record_id_text(*c).value_or("") : std::string();
}

std::string text_or_empty(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  return s ? std::string(*s) : std::string();
}

// Takes a snapshot of the stock item: a quantity of 3 gives "Available in stock: 3" and an
// available item, 0 gives an unavailable one. The quantity itself is not stored, so text and flag
// stay as they were at the sync.
json::object menu_item_from(const json::value& item, std::string_view org_id, const bridge::SyncInventoryToPosInput& input) {
  const std::int64_t quantity = inventory::whole_quantity(json::find(item, "quantity"));
  const json::value* price = json::find(item, "price");
  // Options that are not an object count as none, which leaves the stock text as description and
  // no image.
  const json::value* options = input.options.is_object() ? &input.options : nullptr;
  json::object m;
  m["_id"] = store::new_object_id();
  m["orgId"] = org_id;
  m["categoryId"] = input.categoryId;
  m["name"] = text_or_empty(item, "name");
  // Any text given here wins, even an empty one; only a missing or non-text description falls back
  // to the stock text.
  const auto* description = options ? json::find_string(*options, "description") : nullptr;
  m["description"] = description ? std::string(*description) : "Available in stock: " + std::to_string(quantity);
  // A price that is missing or not a number becomes 0.0 rather than failing the sync.
  m["price"] = price && price->is_number() ? price->to_number<double>() : 0.0;
  if (options)
    if (const json::value* image = json::find(*options, "imageUrl")) m["imageUrl"] = *image;
  if (const json::value* sku = json::find(item, "sku")) m["sku"] = *sku;
  m["isAvailable"] = quantity > 0;
  // Read once, so that a new item has equal creation and update times.
  const std::string now = inventory::now_iso_millis();
  m["createdAt"] = now;
  m["updatedAt"] = now;
  return m;
}

}  // namespace

Result<json::value> list_menu_items(const store::AppState& app, const auth::SessionState& session,
                                    const std::optional<std::string>& category_id, bool include_unavailable) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto docs = store::read_docs_shared(app, kMenuItems);
  if (!docs) return std::move(docs).take_error();
  // The documents are shared, so the matching ones are copied out and the sort below works on that
  // copy.
  json::array kept = json::copy_kept(**docs, [&](const json::value& m) {
    if (!store::doc_in_org(m, ctx->companyId)) return false;
    const json::value* available = json::find(m, "isAvailable");
    if (!include_unavailable && available && available->is_bool() && !available->get_bool()) return false;
    return !category_id || category_of(m) == *category_id;
  });
  store::sort_docs(kept, "createdAt", store::KeyKind::Text, store::Direction::Ascending);
  return json::value(std::move(kept));
}

Result<json::object> menu_items_page(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& category_id, bool include_unavailable,
                                     store::PageAt at) {
  // The page is cut after filtering and sorting, so its total counts the items kept, not the whole
  // collection.
  auto items = list_menu_items(app, session, category_id, include_unavailable);
  if (!items) return std::move(items).take_error();
  return store::page_of(store::OrgDocs(items->get_array()), at);
}

Result<store::OrgDocs> list_menu_categories(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto docs = store::view_org_docs(app, kMenuCategories, ctx->companyId);
  // A failed read skips the sort and is returned as the error it is.
  if (docs) docs->sort("displayOrder", store::KeyKind::Integer, store::Direction::Ascending);
  return docs;
}

Result<json::value> sync_inventory_item_to_pos(const store::AppState& app, const auth::SessionState& session,
                                               const bridge::SyncInventoryToPosInput& input) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  const std::string& org = ctx->companyId;
  // Declared outside the block so that it outlives the shared documents, which are let go before
  // the commit. `item` points into them and must not be used past the block.
  json::object added;
  {
    auto items = store::read_docs_shared(app, inventory::kItems);
    if (!items) return std::move(items).take_error();
    // The search is limited to the organisation, so another organisation's item id answers as not
    // found.
    auto at = store::find_org_doc_index(store::SharedDocs{app, inventory::kItems, **items}, org, input.inventoryItemId);
    const json::value* item = at ? &(**items)[*at] : nullptr;
    if (!item) return err("Inventory item not found");
    auto menu = store::read_docs_shared(app, kMenuItems);
    if (!menu) return std::move(menu).take_error();
    // An item without a text name compares as "", and is refused if the organisation's menu
    // already has an item named "".
    const std::string name = text_or_empty(*item, "name");
    for (const auto& m : **menu) {
      const auto* existing = json::find_string(m, "name");
      if (existing && *existing == name && store::doc_in_org(m, org))
        return err("Menu item already exists for this inventory item");
    }
    added = menu_item_from(*item, org, input);
  }
  store::Intent intent;
  // The intent gets a copy because the same object is the answer, given only once the commit has
  // succeeded.
  intent.put(kMenuItems, json::value(added));
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return json::value(std::move(added));
}

Result<json::value> list_inventory_items_for_pos(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  const std::string& org = ctx->companyId;
  auto items = store::read_docs_shared(app, inventory::kItems);
  if (!items) return std::move(items).take_error();
  // Gathered once, so each stock item needs one look-up instead of a pass over the menu.
  std::set<std::string> on_menu;
  if (auto menu = store::read_docs_shared(app, kMenuItems)) {
    for (const auto& m : **menu) {
      const auto* name = json::find_string(m, "name");
      if (name && store::doc_in_org(m, org)) on_menu.emplace(*name);
    }
  }
  json::array kept = json::copy_kept(**items, [&](const json::value& item) {
    if (!store::doc_in_org(item, org)) return false;
    const auto* name = json::find_string(item, "name");
    // An item without a text name has nothing to compare and stays listed.
    return !name || !on_menu.count(std::string(*name));
  });
  return json::value(std::move(kept));
}

}  // namespace vk::pos
