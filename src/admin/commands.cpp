// admin_* commands: the panel, the organisation profile, local companies and
// users, join-request decisions and module rights (the last two through the
// services of join_requests and users).
#include "admin/local_users.hpp"
#include "admin/panel.hpp"
#include "bridge/call.hpp"
#include "join_requests/review.hpp"
#include "orgs/profile.hpp"
#include "users/service.hpp"

namespace vk::admin {

using bridge::ApiResponse;
using bridge::Call;

void register_commands(bridge::Registry& r) {
  r.add("admin_load_panel_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto panel = admin_load_panel(app, session);
    if (panel) c.reply_text(std::move(panel).value());
    else c.reject(panel.error());
  });
  r.add("admin_update_org_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto company_id = c.text("companyId");
    auto patch = c.value("patch");
    auto doc = orgs::update_org_profile(app, session, company_id, patch);
    if (doc) c.reply(ApiResponse::ok(*doc));
    else c.reject(doc.error());
  });
  r.add("admin_list_local_companies_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    c.reply(orgs::list_local_companies(app, session));
  });
  r.add("admin_delete_local_company_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto company_id = c.text("companyId");
    c.reply(orgs::delete_local_company(app, session, company_id));
  });
  r.add("admin_list_local_users_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    c.reply(admin_list_local_users(app, session));
  });
  r.add("admin_delete_local_user_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto user_id = c.text("userId");
    c.reply(admin_delete_local_user(app, session, user_id));
  });
  r.add("admin_approve_join_request_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto id = c.text("requestId");
    c.reply(join_requests::approve_join_request(app, session, id));
  });
  r.add("admin_reject_join_request_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto id = c.text("requestId");
    c.reply(join_requests::reject_join_request(app, session, id));
  });
  r.add("admin_update_user_modules_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto input = c.record<bridge::UpdateUserModulesInput>("input");
    c.reply(users::admin_update_user_modules(app, session, input));
  });
}

}  // namespace vk::admin
