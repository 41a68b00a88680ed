// join_requests_* commands: ask to join, import, list, approve and reject.
#include "bridge/call.hpp"
#include "join_requests/review.hpp"
#include "join_requests/service.hpp"

namespace vk::join_requests {

using bridge::Call;

void register_commands(bridge::Registry& r) {
  r.add("join_requests_create_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto input = c.record<bridge::CreateJoinRequestInput>("input");
    c.reply(create_join_request(app, session, input));
  });
  r.add("join_requests_import_offline_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto requests = c.record_list<bridge::OfflineJoinRequestInput>("requests");
    c.reply(import_offline_join_requests(app, session, requests));
  });
  r.add("join_requests_get_for_current_org_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    c.reply(get_join_requests_for_current_org(app, session));
  });
  r.add("join_requests_approve_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto id = c.text("requestId");
    c.reply(approve_join_request(app, session, id));
  });
  r.add("join_requests_reject_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto id = c.text("requestId");
    c.reply(reject_join_request(app, session, id));
  });
}

}  // namespace vk::join_requests
