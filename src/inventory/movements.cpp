/*
 * Records, lists and deletes stock movements and ties each one to its item's quantity. Creating
 * and deleting both work out the item's new document from the shared documents, gather it and the
 * movement's change in one Intent, and commit once. The shared documents are let go before the
 * commit, so what the commit needs is copied first. The helpers only compute: next_quantity goes
 * forward from an amount, undone_quantity goes back from the logged figures.
 */
#include "inventory/movements.hpp"

#include "auth/guards.hpp"
#include "doc_writes/writes.hpp"
#include "inventory/clock.hpp"
#include "inventory/items.hpp"
#include "inventory/org_docs.hpp"
#include "inventory/quantity.hpp"
#include "store/docs.hpp"
#include "store/newest_first.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::inventory {

namespace {

// With 5 in stock, IN 3 gives 8, OUT 8 gives 0 rather than -3, and ADJUST 12 gives 12 whatever was
// there. Types match exactly, so "in" gives none, which create_stock_movement turns into an error.
std::optional<std::int64_t> next_quantity(std::string_view type, std::int64_t previous, std::int64_t amount) {
  if (type == "IN") return saturating_add(previous, amount);
  if (type == "OUT") {
    const std::int64_t left = saturating_sub(previous, amount);
    return left > 0 ? left : 0;
  }
  if (type == "ADJUST") return amount;
  return std::nullopt;
}

// The undo of a logged change on the item as it stands now, or none when
// the movement does not say what it changed.
std::optional<std::int64_t> undone_quantity(const json::value& movement, const json::value& item) {
  const json::value* before = json::find(movement, "previousQuantity");
  const json::value* after = json::find(movement, "newQuantity");
  if (!before || !before->is_number() || !after || !after->is_number()) return std::nullopt;
  // Uses the logged figures, not the movement's quantity, because an OUT that stopped at zero took
  // less than it asked for: OUT 5 from 3 logs 3 and 0, a change of -3, so 3 come back.
  const std::int64_t change = saturating_sub(whole_quantity(after), whole_quantity(before));
  // Later changes survive: OUT 4 logged 10 to 6, a sale then left 5, and undoing gives 5 - (-4) =
  // 9, not 10.
  const std::int64_t restored = saturating_sub(whole_quantity(json::find(item, "quantity")), change);
  return restored > 0 ? restored : 0;
}

// The item as it stands once the logged change is taken back, not written;
// none when the movement names no item of the organisation or does not say
// what it changed.
std::optional<json::value> item_without_movement(const json::array& items, const json::value& movement,
                                                 std::string_view org_id) {
  const json::value* item_ref = json::find(movement, "itemId");
  auto item_id = item_ref ? store::record_id_text(*item_ref) : std::nullopt;
  if (!item_id) return std::nullopt;
  auto index = store::find_org_doc_index(items, org_id, *item_id);
  if (!index || !items[*index].is_object()) return std::nullopt;
  auto quantity = undone_quantity(movement, items[*index]);
  if (!quantity) return std::nullopt;
  // The default storage_ptr gives the copy memory of its own; a plain copy would keep using the
  // source's memory resource, and this one has to outlive the shared documents.
  json::value item(items[*index], boost::json::storage_ptr());  // out of the cache's arena
  item.get_object()["quantity"] = *quantity;
  return item;
}

}  // namespace

Result<json::value> create_stock_movement(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& data) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  // The session's companyId is the organisation the lookup is limited to, and it goes into the
  // movement's orgId.
  const std::string& org = ctx->companyId;
  const json::value* item_ref = json::find(data, "itemId");
  auto item_id = item_ref ? store::record_id_text(*item_ref) : std::nullopt;
  if (!item_id) return err("itemId required");
  const auto* type_text = json::find_string(data, "type");
  const std::string type = type_text ? std::string(*type_text) : std::string();
  // A text such as "5" counts as 0 here; only JSON numbers are read.
  const std::int64_t amount = whole_quantity(json::find(data, "quantity"));

  auto items = store::read_docs_shared(app, kItems);
  if (!items) return std::move(items).take_error();
  auto index = store::find_org_doc_index(store::SharedDocs{app, kItems, **items}, org, *item_id);
  if (!index) return err("Inventory item not found");
  const json::value* item = &(**items)[*index];
  const std::int64_t previous = whole_quantity(json::find(*item, "quantity"));
  auto next = next_quantity(type, previous, amount);
  // Checked after the lookup, so an unknown item is reported before an unknown type.
  if (!next) return err("Invalid movement type");
  json::value updated(*item, boost::json::storage_ptr());  // out of the cache's arena
  if (updated.is_object()) updated.get_object()["quantity"] = *next;

  json::object movement;
  movement["_id"] = store::new_object_id();
  movement["orgId"] = org;
  movement["itemId"] = *item_id;
  const json::value* name = json::find(*item, "name");
  // The name and sku are copied as they are now, so renaming the item later leaves this entry
  // unchanged.
  movement["itemName"] = name ? *name : json::value("");
  if (const json::value* sku = json::find(*item, "sku")) movement["itemSku"] = *sku;
  movement["type"] = type;
  movement["quantity"] = amount;
  movement["previousQuantity"] = previous;
  movement["newQuantity"] = *next;
  for (const char* key : {"reason", "reference", "location"})
    if (const json::value* v = json::find(data, key)) movement[key] = *v;
  movement["createdBy"] = ctx->account.id;
  movement["createdAt"] = now_iso_millis();

  store::Intent intent;
  doc_writes::put_at(app, intent, kItems, **items, *index, std::move(updated));
  intent.put(kMovements, movement);
  // item points into these documents, so nothing may read it after this line.
  items->reset();  // nothing shared is held by the commit
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return json::value(std::move(movement));
}

Result<store::OrgDocs> list_stock_movements(const store::AppState& app, const auth::SessionState& session,
                                            const bridge::StockMovementFilters& filters) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  return store::newest_first(app, kMovements, ctx->companyId, "createdAt", static_cast<std::size_t>(filters.limit),
                             [&](const json::value& m) {
    // A filter that is set must match, and one that is not set lets everything through. Ids are
    // compared as text, so the form in which a movement stores its itemId does not matter as long
    // as record_id_text can read it.
    if (filters.itemId) {
      const json::value* ref = json::find(m, "itemId");
      auto id = ref ? store::record_id_text(*ref) : std::nullopt;
      if (id.value_or("") != *filters.itemId) return false;
    }
    if (filters.movementType) {
      const auto* type = json::find_string(m, "type");
      if (!type || *type != *filters.movementType) return false;
    }
    return true;
  });
}

Result<json::value> delete_stock_movement(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view movement_id) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  // The movement goes and its item takes the change back, together.
  store::Intent intent;
  {
    // The end of this block lets go of the shared documents before the commit; the item put into
    // the intent is a copy with its own storage.
    auto docs = store::read_docs_shared(app, kMovements);
    if (!docs) return std::move(docs).take_error();
    auto index = store::find_org_doc_index(store::SharedDocs{app, kMovements, **docs}, ctx->companyId, movement_id);
    if (!index) return err("Stock movement not found");
    // The removal takes every document with the id: never another
    // organisation's.
    for (const auto& m : **docs)
      if (store::doc_id(m) == std::optional<std::string>(movement_id) && !store::doc_in_org(m, ctx->companyId))
        return err("Stock movement not found");
    // An unreadable item collection leaves the item as it is.
    if (auto items = store::read_docs_shared(app, kItems))
      if (auto item = item_without_movement(**items, (**docs)[*index], ctx->companyId))
        intent.put(kItems, std::move(*item));
  }
  // When no item was put above, the commit still removes the movement alone.
  intent.remove(kMovements, movement_id);
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return json::value(true);
}

}  // namespace vk::inventory
