// user_profile_* commands: the signed-in person's own profile.
#include "auth/command_states.hpp"
#include "bridge/call.hpp"
#include "user_profile/profile.hpp"

namespace vk::user_profile {

using bridge::Call;

void register_commands(bridge::Registry& r) {
  r.add("user_profile_get_current_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    c.reply(get_user_profile(s.app, s.session));
  });
  r.add("user_profile_update_current_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    auto input = c.record<bridge::UserProfileInput>("input");
    c.reply(update_user_profile(s.app, s.session, input));
  });
  r.add("user_profile_get_display_name_cmd", [](Call& c) {
    auto s = auth::bind_states(c);
    // This command replies with a bare JSON string, not the ApiResponse of the two above:
    // get_profile_display_name returns a name even when the profile cannot be read, so there is no
    // error to pass on. json::quote turns it into JSON.
    c.reply_text(json::quote(get_profile_display_name(s.app, s.session)));
  });
}

}  // namespace vk::user_profile
