// users_* commands: the organisation's members and their module rights.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "users/service.hpp"

namespace vk::users {

using bridge::Call;

// Both services return a Result around the envelope, so reply is handed either an envelope or an
// error.
void register_commands(bridge::Registry& r) {
  r.add("users_get_members_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(users_get_members(s.app, s.session));
  });
  r.add("users_update_allowed_modules_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // The list is passed on as sent; the service cleans it before writing.
    auto input = c.record<bridge::UpdateUserAllowedModulesInput>("input");
    c.reply(users_update_allowed_modules(s.app, s.session, input));
  });
}

}  // namespace vk::users
