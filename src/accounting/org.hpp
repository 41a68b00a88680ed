// Which organisation a command works on. An absent orgId means the signed-in
// account's company; a given one must equal it byte for byte (an empty text
// is refused too), else the command fails with `refusal` before anything is
// read or written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/guards.hpp"
#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

struct OrgSession {
  auth::SessionContext ctx;
  std::string org;
};

inline constexpr const char* kForbidden = "Forbidden";
inline constexpr const char* kOwnerOnly = "Only the organisation owner can perform this action";

Result<std::string> pick_org(const auth::SessionContext& ctx, const std::optional<std::string>& requested,
                             std::string_view refusal);

// require_session, then pick_org.
Result<OrgSession> session_org(const store::AppState& app, const auth::SessionState& session,
                               const std::optional<std::string>& requested, std::string_view refusal);

// The accounting commands' rule: refusal "Forbidden".
Result<OrgSession> accounting_org(const store::AppState& app, const auth::SessionState& session,
                                  const std::optional<std::string>& requested);
// The same, for what holds for the whole organisation (its settings, its
// opening balances): only its owner (kOwnerOnly).
Result<OrgSession> accounting_owner_org(const store::AppState& app, const auth::SessionState& session,
                                        const std::optional<std::string>& requested);

}  // namespace vk::accounting
