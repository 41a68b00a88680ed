// The analytics_* commands: each binds `app`, `session`, then its optional
// `input` record, runs one builder on the current clock and replies in the
// envelope.
#include "analytics/commands.hpp"

#include "analytics/builders.hpp"
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "bridge/records.hpp"
#include "store/time.hpp"

namespace vk::analytics {

using auth::bind_states;
using bridge::Call;
using bridge::envelope;

namespace {

OptText org_input(Call& c) {
  auto input = c.opt_record<bridge::AnalyticsOrgInput>("input");
  return input ? input->orgId : std::nullopt;
}

}  // namespace

void register_commands(bridge::Registry& r) {
  // The dashboard is the first screen of a kept session: what its figures
  // and panels read is read ahead while the window starts.
  for (const char* collection : {"pos_orders", "expenses", "invoices", "cashier_transactions", "payments",
                                 "inventory_items", "tasks", "leave_requests"})
    r.read_at_start(collection);
  r.add("analytics_get_overview_analytics_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = org_input(c);
    c.reply(envelope(overview_analytics(s.app, s.session, org, store::now_millis())));
  });
  r.add("analytics_get_inventory_and_pos_analytics_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = org_input(c);
    c.reply(envelope(inventory_pos_analytics(s.app, s.session, org, store::now_millis())));
  });
  r.add("analytics_get_finance_analytics_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = org_input(c);
    c.reply(envelope(finance_analytics(s.app, s.session, org)));
  });
  r.add("analytics_get_hr_analytics_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = org_input(c);
    c.reply(envelope(hr_analytics(s.app, s.session, org, store::now_millis())));
  });
  r.add("analytics_get_marketing_analytics_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto org = org_input(c);
    c.reply(envelope(marketing_analytics(s.app, s.session, org)));
  });
  r.add("analytics_get_reports_page_data_cmd", [](Call& c) {
    auto s = bind_states(c);
    auto input = c.opt_record<bridge::ReportsPageInput>("input");
    OptText range = input ? input->range : std::nullopt;
    c.reply(envelope(Result<json::object>(reports_page_data(s.app, s.session, range, store::now_millis()))));
  });
}

}  // namespace vk::analytics
