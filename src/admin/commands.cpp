// admin_* commands: the panel, the organisation profile, local companies and
// users, join-request decisions and module rights (the last two through the
// services of join_requests and users).
#include "admin/local_users.hpp"
#include "admin/panel.hpp"
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "join_requests/review.hpp"
#include "orgs/profile.hpp"
#include "users/service.hpp"

namespace vk::admin {

using bridge::ApiResponse;
using bridge::Call;

// Binds each command name to a handler that gathers its arguments and calls one service. The
// handlers make no permission check of their own: they pass the session on, and the service
// decides. A new command that changes data therefore needs its check in the service it calls.
void register_commands(bridge::Registry& r) {
  // The panel's load is among a session's first commands.
  for (const char* collection : {"users", "orgs", "join_requests"}) r.read_at_start(collection);
  // The panel arrives as a text and is sent through reply_text, without the ApiResponse wrapping
  // used for the organisation profile below.
  r.add("admin_load_panel_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto panel = admin_load_panel(s.app, s.session);
    if (panel) c.reply_text(std::move(panel).value());
    else c.reject(panel.error());
  });
  // The service returns a bare document, so it is wrapped here on success and its error is
  // rejected by hand; the handlers below hand their service's result straight to reply.
  r.add("admin_update_org_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto company_id = c.text("companyId");
    auto patch = c.value("patch");
    auto doc = orgs::update_org_profile(s.app, s.session, company_id, patch);
    if (doc) c.reply(ApiResponse::ok(*doc));
    else c.reject(doc.error());
  });
  r.add("admin_list_local_companies_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(orgs::list_local_companies(s.app, s.session));
  });
  r.add("admin_delete_local_company_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto company_id = c.text("companyId");
    c.reply(orgs::delete_local_company(s.app, s.session, company_id));
  });
  r.add("admin_list_local_users_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(admin_list_local_users(s.app, s.session));
  });
  // Two kinds of failure pass through here: refusals such as an unknown user come as an
  // ApiResponse, while failed reads, writes and owner checks come as the Result's error.
  r.add("admin_delete_local_user_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto user_id = c.text("userId");
    c.reply(admin_delete_local_user(s.app, s.session, user_id));
  });
  r.add("admin_approve_join_request_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto id = c.text("requestId");
    c.reply(join_requests::approve_join_request(s.app, s.session, id));
  });
  r.add("admin_reject_join_request_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto id = c.text("requestId");
    c.reply(join_requests::reject_join_request(s.app, s.session, id));
  });
  r.add("admin_update_user_modules_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto input = c.record<bridge::UpdateUserModulesInput>("input");
    c.reply(users::admin_update_user_modules(s.app, s.session, input));
  });
}

}  // namespace vk::admin
