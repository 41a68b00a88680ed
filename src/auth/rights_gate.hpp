// The dispatcher's gate (bridge/registry.hpp): whether the signed-in person
// may run a command of the given right, asked before every handler.
//   no session: always; the session file is followed first (a sign-out or
//     another person's sign-in elsewhere ends this process's session);
//   signed in: "Not signed in" without a session;
//   owner: require_org_owner's refusals (or the right's own text for the
//     owner test);
//   module: require_session's refusals, then the owner of the organisation,
//     or a member whose allowed modules hold one of the right's modules;
//     anyone else "The {module} module is not enabled for your account".
#pragma once

#include <optional>
#include <string>

#include "bridge/registry.hpp"
#include "bridge/rights.hpp"

namespace vk::auth {

std::optional<std::string> check_right(const bridge::Right& right, const bridge::States& states);

}  // namespace vk::auth
