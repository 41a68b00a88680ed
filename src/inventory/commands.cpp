// The inventory's commands: items, stock movements, suppliers and the two
// bulk imports. Each binds its arguments in order and answers in the
// envelope, business failures included.
#include "auth/session_state.hpp"
#include "bridge/call.hpp"
#include "inventory/commands.hpp"
#include "inventory/bulk_import.hpp"
#include "inventory/items.hpp"
#include "inventory/movements.hpp"
#include "inventory/suppliers.hpp"
#include "store/paths.hpp"

namespace vk::inventory {

namespace {

using bridge::ApiResponse;
using bridge::Call;

void answer(Call& c, const Result<json::value>& r) {
  c.reply(r ? ApiResponse::ok(*r) : ApiResponse::fail(r.error()));
}

void answer(Call& c, const Result<BulkUpsertResult>& r) {
  c.reply(r ? ApiResponse::ok_text(bulk_result_text(*r)) : ApiResponse::fail(r.error()));
}

}  // namespace

void register_commands(bridge::Registry& r) {
  r.add("inventory_create_item_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto data = c.value("data");
    answer(c, create_inventory_item(app, session, data));
  });
  r.add("inventory_get_all_items_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    answer(c, list_inventory_items(app, session));
  });
  r.add("inventory_update_item_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto item_id = c.text("itemId");
    auto patch = c.value("patch");
    answer(c, update_inventory_item(app, session, item_id, patch));
  });
  r.add("inventory_delete_item_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto item_id = c.text("itemId");
    answer(c, delete_inventory_item(app, session, item_id));
  });
  r.add("inventory_create_stock_movement_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto data = c.value("data");
    answer(c, create_stock_movement(app, session, data));
  });
  r.add("inventory_get_stock_movements_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto filters = c.record<bridge::StockMovementFilters>("filters");
    answer(c, list_stock_movements(app, session, filters));
  });
  r.add("inventory_delete_stock_movement_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto movement_id = c.text("movementId");
    answer(c, delete_stock_movement(app, session, movement_id));
  });
  r.add("inventory_create_supplier_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto data = c.value("data");
    answer(c, create_supplier(app, session, data));
  });
  r.add("inventory_update_supplier_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto supplier_id = c.text("supplierId");
    auto patch = c.value("patch");
    answer(c, update_supplier(app, session, supplier_id, patch));
  });
  r.add("inventory_delete_supplier_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto supplier_id = c.text("supplierId");
    answer(c, delete_supplier(app, session, supplier_id));
  });
  r.add("inventory_get_all_suppliers_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    answer(c, list_suppliers(app, session));
  });
  r.add("inventory_bulk_upsert_items_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto rows = c.list("rows");
    auto options = c.record<bridge::BulkUpsertOptions>("options");
    answer(c, bulk_upsert_inventory_items(app, session, rows, options.updateExisting));
  });
  r.add("inventory_bulk_upsert_suppliers_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto rows = c.list("rows");
    auto options = c.record<bridge::BulkUpsertOptions>("options");
    answer(c, bulk_upsert_suppliers(app, session, rows, options.updateExisting));
  });
}

}  // namespace vk::inventory
