// org_* commands: create, get, search and sync organisations.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "orgs/service.hpp"

namespace vk::orgs {

using bridge::Call;

// The replies are not wrapped in an envelope here, because the service functions already answer
// with a Result of ApiResponse.
void register_commands(bridge::Registry& r) {
  r.add("org_create_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto data = c.value("data");
    c.reply(create_org(s.app, s.session, data));
  });
  r.add("org_get_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto org_id = c.text("orgId");
    c.reply(get_own_org(s.app, s.session, org_id));
  });
  r.add("org_search_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto query = c.text("query");
    // Only a missing limit becomes 10; a limit of 0 that was sent stays 0.
    auto limit = c.opt_uint("limit").value_or(10);
    c.reply(search_orgs(s.app, s.session, query, limit));
  });
  r.add("org_sync_local_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // The input may be absent altogether; sync_local_org then works from the account alone.
    auto input = c.opt_record<bridge::SyncLocalOrgInput>("input");
    c.reply(sync_local_org(s.app, s.session, input));
  });
}

}  // namespace vk::orgs
