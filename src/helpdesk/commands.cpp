// helpdesk_* commands: tickets, their threads and assignees.
#include "auth/command_states.hpp"
#include "bridge/paging.hpp"
#include "bridge/call.hpp"
#include "helpdesk/ticket_pages.hpp"
#include "helpdesk/tickets.hpp"

namespace vk::helpdesk {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

// Each handler binds the application and session states, reads its arguments, calls one function
// and replies with the envelope of its Result. Arguments are read into locals first, so they are
// read in the written order; C++ leaves the order open when they are read inside the call itself.
void register_commands(bridge::Registry& r) {
  r.add("helpdesk_create_ticket_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Taken as any JSON value; create_ticket itself refuses one that is not an object.
    auto data = c.value("data");
    c.reply(envelope(create_ticket(s.app, s.session, data)));
  });
  r.add("helpdesk_get_ticket_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("ticketId");
    c.reply(envelope(get_ticket(s.app, s.session, id)));
  });
  r.add("helpdesk_update_ticket_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("ticketId");
    auto data = c.value("data");
    c.reply(envelope(update_ticket(s.app, s.session, id, data)));
  });
  r.add("helpdesk_assign_ticket_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("ticketId");
    auto user = c.text("userId");
    c.reply(envelope(assign_ticket(s.app, s.session, id, user)));
  });
  r.add("helpdesk_add_message_to_ticket_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("ticketId");
    // May be an object or any other JSON value; both are added to the thread.
    auto message = c.value("message");
    c.reply(envelope(add_message_to_ticket(s.app, s.session, id, message)));
  });
  r.add("helpdesk_delete_ticket_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("ticketId");
    c.reply(envelope(delete_ticket(s.app, s.session, id)));
  });
  r.add("helpdesk_get_tickets_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Does not choose freely among organisations: an id other than the session's company gives an
    // error.
    auto org = c.text("orgId");
    c.reply(envelope(get_tickets_by_org(s.app, s.session, org)));
  });
  // The counts by status and one page of a tab's tickets.
  r.add("helpdesk_get_tickets_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    // A missing tab means all tickets, and of_tab treats an unknown name the same way.
    auto tab = c.opt_text("tab").value_or("all");
    const store::PageAt paging = bridge::page_at(c);
    c.reply(envelope(tickets_page(s.app, s.session, org, tab, paging)));
  });
  r.add("helpdesk_get_tickets_by_status_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    // One status only: "resolved" here does not bring in closed tickets, as the tab of that name
    // does.
    auto status = c.text("status");
    c.reply(envelope(get_tickets_by_status(s.app, s.session, org, status)));
  });
  r.add("helpdesk_get_tickets_by_creator_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto user = c.text("userId");
    c.reply(envelope(get_tickets_by_creator(s.app, s.session, user)));
  });
  r.add("helpdesk_get_tickets_by_assigned_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto user = c.text("userId");
    c.reply(envelope(get_tickets_by_assigned(s.app, s.session, user)));
  });
  r.add("helpdesk_get_tickets_for_current_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Optional, and passed on still empty when absent. This command takes no organisation, because
    // the session supplies it.
    auto limit = c.opt_uint("limit");
    c.reply(envelope(get_tickets_for_current_org(s.app, s.session, limit)));
  });
}

}  // namespace vk::helpdesk
