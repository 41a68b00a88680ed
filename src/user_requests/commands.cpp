// user_requests_* commands: one request by id, and the four lists.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "user_requests/service.hpp"

namespace vk::user_requests {

using bridge::Call;

// Every handler has the same steps: bind the app and session states, read the named arguments,
// then pass the service's envelope to reply. The argument names are the keys the caller must send.
void register_commands(bridge::Registry& r) {
  r.add("user_requests_create_user_request_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // The data value goes on in whatever shape it came; create_user_request refuses anything but
    // an object.
    auto data = c.value("data");
    c.reply(create_user_request(s.app, s.session, data));
  });
  r.add("user_requests_get_user_request_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto id = c.text("requestId");
    c.reply(get_user_request(s.app, s.session, id));
  });
  r.add("user_requests_update_user_request_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto id = c.text("requestId");
    // As with create, the service checks the patch's shape, and only after it has found the
    // request.
    auto data = c.value("data");
    c.reply(update_user_request(s.app, s.session, id, data));
  });
  r.add("user_requests_delete_user_request_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto id = c.text("requestId");
    c.reply(delete_user_request(s.app, s.session, id));
  });
  r.add("user_requests_get_user_requests_by_org_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto org_id = c.text("orgId");
    c.reply(list_user_requests_by_org(s.app, s.session, org_id));
  });
  r.add("user_requests_get_user_requests_by_user_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // No orgId is read here, since the service limits this list to the session's organisation.
    auto user_id = c.text("userId");
    c.reply(list_user_requests_by_user(s.app, s.session, user_id));
  });
  r.add("user_requests_get_user_requests_by_status_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto org_id = c.text("orgId");
    auto status = c.text("status");
    c.reply(list_user_requests_by_status(s.app, s.session, org_id, status));
  });
  // The limit goes to the service unchanged; it applies the default of 300.
  r.add("user_requests_get_user_requests_for_current_org_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // The limit stays an empty optional when none is given, which the service must tell apart from
    // 0: 0 asks for an empty list.
    auto limit = c.opt_uint("limit");
    c.reply(list_user_requests_recent(s.app, s.session, limit));
  });
}

}  // namespace vk::user_requests
