// users_* commands: the organisation's members and their module rights.
#include "bridge/call.hpp"
#include "users/service.hpp"

namespace vk::users {

using bridge::Call;

void register_commands(bridge::Registry& r) {
  r.add("users_get_members_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    c.reply(users_get_members(app, session));
  });
  r.add("users_update_allowed_modules_cmd", [](Call& c) {
    auto& app = c.state<store::AppState>("app");
    auto& session = c.state<auth::SessionState>("session");
    auto input = c.record<bridge::UpdateUserAllowedModulesInput>("input");
    c.reply(users_update_allowed_modules(app, session, input));
  });
}

}  // namespace vk::users
