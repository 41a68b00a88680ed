// The point of sale's commands: orders, their completion, register
// activity and the menu. All answer business failures in the envelope.
#include "auth/session_state.hpp"
#include "bridge/call.hpp"
#include "pos/commands.hpp"
#include "pos/complete.hpp"
#include "pos/menu.hpp"
#include "pos/orders.hpp"
#include "store/paths.hpp"

namespace vk::pos {

namespace {

using bridge::ApiResponse;
using bridge::Call;

void answer(Call& c, const Result<json::value>& r) {
  c.reply(r ? ApiResponse::ok(*r) : ApiResponse::fail(r.error()));
}

}  // namespace

void register_commands(bridge::Registry& r) {
  r.add("pos_create_order_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto data = c.value("data");
    answer(c, create_pos_order(app, session, data));
  });
  r.add("pos_complete_order_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto input = c.record<bridge::CompletePosOrderInput>("input");
    answer(c, complete_pos_order(app, session, input.orderId, input.method, input.reference));
  });
  r.add("pos_get_orders_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto limit = c.opt_uint("limit").value_or(50);
    answer(c, list_pos_orders(app, session, limit));
  });
  r.add("pos_get_register_activity_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto limit = c.opt_uint("limit").value_or(100);
    answer(c, get_register_activity(app, session, limit));
  });
  r.add("pos_get_menu_items_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto category_id = c.opt_text("categoryId");
    auto include_unavailable = c.opt_bool("includeUnavailable").value_or(false);
    answer(c, list_menu_items(app, session, category_id, include_unavailable));
  });
  r.add("pos_get_menu_categories_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    answer(c, list_menu_categories(app, session));
  });
  r.add("pos_sync_inventory_to_pos_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto input = c.record<bridge::SyncInventoryToPosInput>("input");
    answer(c, sync_inventory_item_to_pos(app, session, input));
  });
  r.add("pos_get_inventory_items_for_pos_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    answer(c, list_inventory_items_for_pos(app, session));
  });
}

}  // namespace vk::pos
