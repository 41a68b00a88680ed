// The purchase-order commands. All answer business failures in the envelope.
#include "auth/session_state.hpp"
#include "bridge/call.hpp"
#include "purchase_orders/commands.hpp"
#include "purchase_orders/service.hpp"
#include "store/paths.hpp"

namespace vk::purchase_orders {

namespace {

using bridge::ApiResponse;
using bridge::Call;

void answer(Call& c, const Result<json::value>& r) {
  c.reply(r ? ApiResponse::ok(*r) : ApiResponse::fail(r.error()));
}

}  // namespace

void register_commands(bridge::Registry& r) {
  r.add("purchase_orders_create_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto data = c.value("data");
    answer(c, create_purchase_order(app, session, data));
  });
  r.add("purchase_orders_get_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto po_number = c.text("poNumber");
    answer(c, get_purchase_order(app, session, po_number));
  });
  r.add("purchase_orders_update_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto po_number = c.text("poNumber");
    auto data = c.value("data");
    answer(c, update_purchase_order(app, session, po_number, data));
  });
  r.add("purchase_orders_approve_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto po_number = c.text("poNumber");
    auto approved_by = c.text("approvedBy");
    answer(c, approve_purchase_order(app, session, po_number, approved_by));
  });
  r.add("purchase_orders_delete_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto po_number = c.text("poNumber");
    answer(c, delete_purchase_order(app, session, po_number));
  });
  r.add("purchase_orders_get_by_org_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto org_id = c.text("orgId");
    answer(c, list_purchase_orders_by_org(app, session, org_id));
  });
  r.add("purchase_orders_get_by_status_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto org_id = c.text("orgId");
    auto status = c.text("status");
    answer(c, list_purchase_orders_by_status(app, session, org_id, status));
  });
  r.add("purchase_orders_get_by_vendor_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto org_id = c.text("orgId");
    auto vendor = c.text("vendor");
    answer(c, list_purchase_orders_by_vendor(app, session, org_id, vendor));
  });
  r.add("purchase_orders_get_for_current_org_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto limit = c.opt_uint("limit").value_or(50);
    answer(c, list_purchase_orders_for_current_org(app, session, limit));
  });
}

}  // namespace vk::purchase_orders
