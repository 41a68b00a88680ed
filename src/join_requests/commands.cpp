// join_requests_* commands: ask to join, import, list, approve and reject.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "join_requests/review.hpp"
#include "join_requests/service.hpp"

namespace vk::join_requests {

using bridge::Call;

// Each handler binds the app and session, reads its arguments by name and replies with the Result
// of one function. The argument names "input", "requests" and "requestId" are part of the contract
// with the page, as are the command names. Rights are not checked here: the called functions look
// at the session themselves.
void register_commands(bridge::Registry& r) {
  r.add("join_requests_create_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto input = c.record<bridge::CreateJoinRequestInput>("input");
    c.reply(create_join_request(s.app, s.session, input));
  });
  r.add("join_requests_import_offline_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto requests = c.record_list<bridge::OfflineJoinRequestInput>("requests");
    c.reply(import_offline_join_requests(s.app, s.session, requests));
  });
  // Takes no argument, because the company whose requests are listed comes from the session.
  r.add("join_requests_get_for_current_org_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(get_join_requests_for_current_org(s.app, s.session));
  });
  r.add("join_requests_approve_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto id = c.text("requestId");
    c.reply(approve_join_request(s.app, s.session, id));
  });
  r.add("join_requests_reject_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto id = c.text("requestId");
    c.reply(reject_join_request(s.app, s.session, id));
  });
}

}  // namespace vk::join_requests
