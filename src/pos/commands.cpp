// The point of sale's commands: orders, their completion, register
// activity and the menu. All answer business failures in the envelope.
#include "auth/command_states.hpp"
#include "bridge/paging.hpp"
#include "bridge/call.hpp"
#include "pos/catalogue.hpp"
#include "pos/commands.hpp"
#include "pos/complete.hpp"
#include "pos/menu.hpp"
#include "pos/order_pages.hpp"
#include "pos/orders.hpp"

namespace vk::pos {

using bridge::Call;
using bridge::envelope;

// Each handler binds the app and session states for its own call, reads its arguments by name, and
// replies once with the domain function's result in an envelope. The handlers capture nothing, so
// they hold no reference to the registry or to an earlier call. Command and argument names are
// plain strings: a changed one still compiles, and callers must change with it.
void register_commands(bridge::Registry& r) {
  r.add("pos_create_order_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto data = c.value("data");
    c.reply(envelope(create_pos_order(s.app, s.session, data)));
  });
  r.add("pos_complete_order_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto input = c.record<bridge::CompletePosOrderInput>("input");
    // Repeating this for an order already completed returns the stored order and writes nothing,
    // so a second call does not take stock or post the sale again. A method of "paynow" is stored
    // on the order as "ecocash".
    c.reply(envelope(complete_pos_order(s.app, s.session, input.orderId, input.method, input.reference)));
  });
  r.add("pos_get_orders_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // Without a limit the list asks for 50 orders; the register activity below asks for 100.
    auto limit = c.opt_uint("limit").value_or(50);
    c.reply(envelope(list_pos_orders(s.app, s.session, limit)));
  });
  // The till's product tiles: one page of the priced items of a location or
  // a search, with every location's count.
  r.add("pos_get_products_page_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    ProductQuery query;
    // The lower-case "all" is the exact value products_view compares with to skip the location
    // filter; any other text is taken as a location title.
    query.category = c.opt_text("category").value_or("all");
    query.search = c.opt_text("search").value_or("");
    const store::PageAt paging = bridge::page_at(c);
    query.at = paging;
    c.reply(envelope(products_page(s.app, s.session, query)));
  });
  r.add("pos_get_register_activity_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto limit = c.opt_uint("limit").value_or(100);
    c.reply(envelope(get_register_activity(s.app, s.session, limit)));
  });
  // The history and the register one page at a time, over every order.
  r.add("pos_get_orders_page_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // The members are filled by position and both are texts, so swapping search and status would
    // still compile. The default status here is "All" with a capital, unlike the product
    // category's "all".
    OrderQuery query{c.opt_text("search").value_or(""), c.opt_text("status").value_or("All"), {}};
    const store::PageAt paging = bridge::page_at(c);
    query.at = paging;
    c.reply(envelope(orders_page(s.app, s.session, query)));
  });
  r.add("pos_get_register_page_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // The register takes no status argument: the status is fixed to "All" and only the search and
    // the page vary.
    OrderQuery query{c.opt_text("search").value_or(""), "All", {}};
    const store::PageAt paging = bridge::page_at(c);
    query.at = paging;
    c.reply(envelope(register_page(s.app, s.session, query)));
  });
  r.add("pos_get_menu_items_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // Handed on as an optional with no default, so an absent category stays distinct from an empty
    // one.
    auto category_id = c.opt_text("categoryId");
    auto include_unavailable = c.opt_bool("includeUnavailable").value_or(false);
    c.reply(envelope(list_menu_items(s.app, s.session, category_id, include_unavailable)));
  });
  r.add("pos_get_menu_items_page_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto category_id = c.opt_text("categoryId");
    // Unavailable items are left out of the request unless the caller asks for them, the same
    // default as in the unpaged command above.
    auto include_unavailable = c.opt_bool("includeUnavailable").value_or(false);
    const store::PageAt paging = bridge::page_at(c);
    c.reply(envelope(menu_items_page(s.app, s.session, category_id, include_unavailable, paging)));
  });
  r.add("pos_get_menu_categories_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(envelope(list_menu_categories(s.app, s.session)));
  });
  r.add("pos_sync_inventory_to_pos_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto input = c.record<bridge::SyncInventoryToPosInput>("input");
    c.reply(envelope(sync_inventory_item_to_pos(s.app, s.session, input)));
  });
  r.add("pos_get_inventory_items_for_pos_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(envelope(list_inventory_items_for_pos(s.app, s.session)));
  });
}

}  // namespace vk::pos
