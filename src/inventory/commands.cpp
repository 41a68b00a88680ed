// The inventory's commands: items, stock movements, suppliers and the two
// bulk imports. Each binds its arguments in order and answers in the
// envelope, business failures included.
#include <chrono>

#include "auth/command_states.hpp"
#include "bridge/paging.hpp"
#include "bridge/call.hpp"
#include "inventory/commands.hpp"
#include "inventory/analytics.hpp"
#include "inventory/bulk_import.hpp"
#include "inventory/item_pages.hpp"
#include "inventory/items.hpp"
#include "inventory/movements.hpp"
#include "inventory/supplier_pages.hpp"
#include "inventory/suppliers.hpp"

namespace vk::inventory {

namespace {

using bridge::ApiResponse;
using bridge::Call;
using bridge::envelope;

// Joins the bridge's own envelope overloads for the one result whose JSON is written by hand, so
// its text is passed on as it is. Rows that were skipped with an error still travel in a
// successful answer; the failure branch is for an import that stopped as a whole.
ApiResponse envelope(const Result<BulkUpsertResult>& r) {
  return r ? ApiResponse::ok_text(bulk_result_text(*r)) : ApiResponse::fail(r.error());
}

}  // namespace

// The handlers capture nothing: what a command needs comes from the Call, and bind_states supplies
// the app and session that are handed on. They do not check the session themselves; the functions
// they call do, as create_inventory_item does with its first step. A new command therefore has to
// call something that makes this check.
void register_commands(bridge::Registry& r) {
  r.add("inventory_create_item_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_inventory_item(s.app, s.session, data)));
  });
  r.add("inventory_get_all_items_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(envelope(list_inventory_items(s.app, s.session)));
  });
  // A page of the items a search and a stock filter find, in the order asked,
  // with the stock figures over every item: the stock page and its tabs.
  r.add("inventory_get_analytics_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    AnalyticsQuery q;
    // A call without `days` gets 30, the same as AnalyticsQuery's own default. A given 0 is not
    // replaced, since value_or acts only on an absent value, and so keeps its meaning of all
    // sales.
    q.days = static_cast<std::int64_t>(c.opt_uint("days").value_or(30));
    // The clock is read here once and handed over in the query, as milliseconds since the epoch.
    q.now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    c.reply(envelope(get_inventory_analytics(s.app, s.session, q)));
  });
  r.add("inventory_get_items_page_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    ItemsQuery q;
    q.search = c.opt_text("search").value_or("");
    // The defaults repeat those of ItemsQuery. Other words are not refused: items_view treats an
    // unknown filter as "all" and leaves the name order for an unknown sort, so a misspelt value
    // gives a full list and not an error.
    q.filter = c.opt_text("filter").value_or("all");
    q.sort = c.opt_text("sort").value_or("name");
    const store::PageAt paging = bridge::page_at(c);
    q.at = paging;
    c.reply(envelope(items_page(s.app, s.session, q)));
  });
  r.add("inventory_update_item_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto item_id = c.text("itemId");
    // Taken as any JSON value. A patch that is not an object passes through here and changes no
    // member of the item.
    auto patch = c.value("patch");
    c.reply(envelope(update_inventory_item(s.app, s.session, item_id, patch)));
  });
  r.add("inventory_delete_item_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto item_id = c.text("itemId");
    c.reply(envelope(delete_inventory_item(s.app, s.session, item_id)));
  });
  r.add("inventory_create_stock_movement_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_stock_movement(s.app, s.session, data)));
  });
  r.add("inventory_get_stock_movements_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // Bound as a typed record, unlike the free JSON value the create command takes.
    auto filters = c.record<bridge::StockMovementFilters>("filters");
    c.reply(envelope(list_stock_movements(s.app, s.session, filters)));
  });
  r.add("inventory_delete_stock_movement_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto movement_id = c.text("movementId");
    c.reply(envelope(delete_stock_movement(s.app, s.session, movement_id)));
  });
  r.add("inventory_create_supplier_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_supplier(s.app, s.session, data)));
  });
  r.add("inventory_update_supplier_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto supplier_id = c.text("supplierId");
    auto patch = c.value("patch");
    c.reply(envelope(update_supplier(s.app, s.session, supplier_id, patch)));
  });
  r.add("inventory_delete_supplier_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto supplier_id = c.text("supplierId");
    c.reply(envelope(delete_supplier(s.app, s.session, supplier_id)));
  });
  r.add("inventory_get_all_suppliers_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(envelope(list_suppliers(s.app, s.session)));
  });
  // A page of the suppliers a search finds: the suppliers table and the supplier picker.
  r.add("inventory_get_suppliers_page_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // An absent search becomes the empty text, so suppliers_page takes a plain string in either
    // case.
    auto search = c.opt_text("search").value_or("");
    const store::PageAt paging = bridge::page_at(c);
    c.reply(envelope(suppliers_page(s.app, s.session, search, paging)));
  });
  r.add("inventory_bulk_upsert_items_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto rows = c.list("rows");
    auto options = c.record<bridge::BulkUpsertOptions>("options");
    // A separate argument, not a member of `options`. Left out it is false, so a caller that wants
    // only a preview has to ask for it or the import is written.
    const bool dry_run = c.opt_bool("dryRun").value_or(false);
    c.reply(envelope(bulk_upsert_inventory_items(s.app, s.session, rows, options.updateExisting, dry_run)));
  });
  r.add("inventory_bulk_upsert_suppliers_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto rows = c.list("rows");
    // With updateExisting false, a row whose supplier name is already known is counted as skipped
    // and adds no error text.
    auto options = c.record<bridge::BulkUpsertOptions>("options");
    const bool dry_run = c.opt_bool("dryRun").value_or(false);
    c.reply(envelope(bulk_upsert_suppliers(s.app, s.session, rows, options.updateExisting, dry_run)));
  });
}

}  // namespace vk::inventory
