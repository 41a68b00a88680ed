// org_* commands: create, get, search and sync organisations.
#include "bridge/call.hpp"
#include "orgs/service.hpp"

namespace vk::orgs {

using bridge::Call;

void register_commands(bridge::Registry& r) {
  r.add("org_create_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto data = c.value("data");
    c.reply(create_org(app, session, data));
  });
  r.add("org_get_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto org_id = c.text("orgId");
    c.reply(get_own_org(app, session, org_id));
  });
  r.add("org_search_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto query = c.text("query");
    auto limit = c.opt_uint("limit").value_or(10);
    c.reply(search_orgs(app, session, query, limit));
  });
  r.add("org_sync_local_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto input = c.opt_record<bridge::SyncLocalOrgInput>("input");
    c.reply(sync_local_org(app, session, input));
  });
}

}  // namespace vk::orgs
