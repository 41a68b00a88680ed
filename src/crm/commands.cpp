// crm_* commands: contacts and the deals inside them.
#include "auth/command_states.hpp"
#include "bridge/paging.hpp"
#include "bridge/call.hpp"
#include "bridge/records.hpp"
#include "crm/contact_pages.hpp"
#include "crm/contacts.hpp"

namespace vk::crm {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

// Each handler binds the session states, reads its arguments out of the call, runs one function of
// the contact modules and replies with that result in an envelope. Session, organisation and
// payload rules live in the functions called, so a handler added here should only fetch arguments
// and pass them on. The command and argument names are what callers send, so renaming one breaks
// them.
void register_commands(bridge::Registry& r) {
  r.add("crm_get_contact_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("contactId");
    c.reply(envelope(get_contact(s.app, s.session, id)));
  });
  r.add("crm_create_contact_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Passed on as raw JSON; create_contact itself refuses anything but an object.
    auto data = c.value("data");
    c.reply(envelope(create_contact(s.app, s.session, data)));
  });
  r.add("crm_update_contact_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("contactId");
    auto data = c.value("data");
    c.reply(envelope(update_contact(s.app, s.session, id, data)));
  });
  r.add("crm_delete_contact_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("contactId");
    c.reply(envelope(delete_contact(s.app, s.session, id)));
  });
  r.add("crm_search_contacts_cmd", [](Call& c) {
    auto s = bind_states(c);
    // This id does not choose the organisation: search_contacts compares it with the session's
    // company and answers an error when they differ.
    auto org = c.text("orgId");
    auto query = c.text("query");
    c.reply(envelope(search_contacts(s.app, s.session, org, query)));
  });
  r.add("crm_get_contacts_by_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = c.text("orgId");
    c.reply(envelope(get_contacts_by_org(s.app, s.session, org)));
  });
  r.add("crm_get_contacts_for_current_org_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto limit = c.opt_uint("limit");
    c.reply(envelope(get_contacts_for_current_org(s.app, s.session, limit)));
  });
  // One tab's table a page at a time, with the figures over every contact.
  r.add("crm_get_contacts_page_cmd", [](Call& c) {
    auto s = bind_states(c);
    // Arguments left out take the same values as the defaults of ContactQuery; the page position
    // is left empty here and filled in below.
    ContactQuery query{c.opt_text("view").value_or("contacts"), c.opt_text("search").value_or(""),
                       c.opt_text("stage").value_or("all"), {}};
    const store::PageAt paging = bridge::page_at(c);
    query.at = paging;
    c.reply(envelope(contacts_page(s.app, s.session, query)));
  });
  r.add("crm_add_deal_to_contact_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("contactId");
    auto deal = c.value("deal");
    c.reply(envelope(add_deal_to_contact(s.app, s.session, id, deal)));
  });
  r.add("crm_update_deal_on_contact_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("contactId");
    // A deal is looked up only inside the contact named beside it, so both ids are needed.
    auto deal = c.text("dealId");
    auto data = c.value("data");
    c.reply(envelope(update_deal_on_contact(s.app, s.session, id, deal, data)));
  });
  r.add("crm_delete_deal_from_contact_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto id = c.text("contactId");
    auto deal = c.text("dealId");
    c.reply(envelope(delete_deal_from_contact(s.app, s.session, id, deal)));
  });
}

}  // namespace vk::crm
