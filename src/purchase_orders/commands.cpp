// The purchase-order commands. All answer business failures in the envelope.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "purchase_orders/commands.hpp"
#include "purchase_orders/service.hpp"

namespace vk::purchase_orders {

using bridge::Call;
using bridge::envelope;

// Binds nine commands to the purchase-order service. The handlers capture nothing, so whatever a
// call needs comes from the states and arguments bound during that call. Single orders are
// addressed by `poNumber`, and the argument names are part of the contract with the page.
void register_commands(bridge::Registry& r) {
  r.add("purchase_orders_create_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_purchase_order(s.app, s.session, data)));
  });
  r.add("purchase_orders_get_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto po_number = c.text("poNumber");
    c.reply(envelope(get_purchase_order(s.app, s.session, po_number)));
  });
  // The order is named by its own argument, separate from the patch in `data`, so the service
  // receives the two apart.
  r.add("purchase_orders_update_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto po_number = c.text("poNumber");
    auto data = c.value("data");
    c.reply(envelope(update_purchase_order(s.app, s.session, po_number, data)));
  });
  r.add("purchase_orders_approve_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto po_number = c.text("poNumber");
    auto approved_by = c.text("approvedBy");
    c.reply(envelope(approve_purchase_order(s.app, s.session, po_number, approved_by)));
  });
  r.add("purchase_orders_delete_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto po_number = c.text("poNumber");
    c.reply(envelope(delete_purchase_order(s.app, s.session, po_number)));
  });
  // This list and the two after it take the company from the caller and pass it on together with
  // the session, so the service has both at hand.
  r.add("purchase_orders_get_by_org_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto org_id = c.text("orgId");
    c.reply(envelope(list_purchase_orders_by_org(s.app, s.session, org_id)));
  });
  r.add("purchase_orders_get_by_status_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto org_id = c.text("orgId");
    auto status = c.text("status");
    c.reply(envelope(list_purchase_orders_by_status(s.app, s.session, org_id, status)));
  });
  r.add("purchase_orders_get_by_vendor_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto org_id = c.text("orgId");
    auto vendor = c.text("vendor");
    c.reply(envelope(list_purchase_orders_by_vendor(s.app, s.session, org_id, vendor)));
  });
  r.add("purchase_orders_get_for_current_org_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // 50 stands in for an absent limit only; a limit of 0 is passed on as 0. No company is bound
    // here, so the service has just the session to tell it which one is meant.
    auto limit = c.opt_uint("limit").value_or(50);
    c.reply(envelope(list_purchase_orders_for_current_org(s.app, s.session, limit)));
  });
}

}  // namespace vk::purchase_orders
