/*
 * Creates, lists, changes and deletes the inventory items of the session's organisation. Each
 * command first asks for a valid session and takes the organisation from it, never from the
 * caller's data. New and changed items then have their amounts checked and their figures read as
 * numbers before anything is stored, so a refused value leaves the collection as it was.
 */
#include "inventory/items.hpp"

#include "auth/guards.hpp"
#include "inventory/item_numbers.hpp"
#include "inventory/org_docs.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/time.hpp"

namespace vk::inventory {

namespace {

// The item's figures read as numbers, or the refusal naming each one that is
// not ("Item not saved: quantity "twelve" is not a whole number of 0 or more").
Result<json::object> with_item_numbers(json::object data) {
  // `data` can be both source and target because read_item_numbers writes only after every figure
  // was read.
  if (auto refused = read_item_numbers(data, data)) return err("Item not saved: " + *refused);
  return data;
}

}  // namespace

// The pointer leads into `docs` and is good only while that array is not resized; null when no
// document has both the id and the organisation.
json::value* find_org_item(json::array& docs, std::string_view id, std::string_view org_id) {
  for (auto& d : docs) {
    auto doc_id = store::doc_id(d);
    if (doc_id && *doc_id == id && store::doc_in_org(d, org_id)) return &d;
  }
  return nullptr;
}

Result<json::value> create_inventory_item(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& data) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  if (!data.is_object()) return err("Invalid item payload");
  if (auto checked = json::check_amounts(data); !checked) return std::move(checked).take_error();
  auto numbers = with_item_numbers(data.get_object());
  if (!numbers) return std::move(numbers).take_error();
  json::object item = std::move(numbers).value();
  item.erase("companyId");
  // Set after the payload was taken over, so an `_id` or `orgId` sent by the caller is
  // overwritten.
  item["_id"] = store::new_object_id();
  item["orgId"] = ctx->companyId;
  return inventory::append_doc(app, kItems, std::move(item));
}

Result<store::OrgDocs> list_inventory_items(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  return list_org_by_name(app, kItems, ctx->companyId);
}

Result<json::value> update_inventory_item(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view item_id, const json::value& patch) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  if (auto checked = json::check_amounts(patch); !checked) return std::move(checked).take_error();
  // The patch with its figures as numbers, so "12" is stored as 12. It stays empty for a patch
  // that is not an object; the item is still looked up then.
  json::object changes;
  if (patch.is_object()) {
    auto numbers = with_item_numbers(patch.get_object());
    if (!numbers) return std::move(numbers).take_error();
    changes = std::move(numbers).value();
  }
  return change_org_doc(app, kItems, item_id, ctx->companyId, "Inventory item not found", [&](json::value& item) {
    if (patch.is_object() && item.is_object()) apply_patch(item.get_object(), changes, {"_id", "orgId", "companyId"});
  });
}

Result<json::value> delete_inventory_item(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view item_id) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  return remove_org_doc(app, kItems, item_id, ctx->companyId, "Inventory item not found");
}

}  // namespace vk::inventory
