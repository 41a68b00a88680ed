// The two shared states almost every command handler binds first: the data
// root, then the signed-in session. Bound in that order, so a missing state
// is refused under the first key that cannot be bound.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/call.hpp"
#include "store/paths.hpp"

namespace vk::auth {

struct CommandStates {
  store::AppState& app;
  SessionState& session;
};

// Binds the data root under `app_key` ("app" for the module commands), then
// the session under "session".
inline CommandStates bind_states(bridge::Call& c, std::string_view app_key = "app") {
  auto& app = c.state<store::AppState>(app_key);
  auto& session = c.state<SessionState>("session");
  return {app, session};
}

}  // namespace vk::auth
