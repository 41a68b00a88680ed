// The finance organisation rule: after the session check, an absent orgId is
// the account's company and any other given value is refused with
// "Cannot access another organization" before anything is read or written.
#pragma once

#include <optional>
#include <string>

#include "accounting/org.hpp"

namespace vk::finance {

inline constexpr const char* kOtherOrganization = "Cannot access another organization";

Result<accounting::OrgSession> resolve_request_org(const store::AppState& app, const auth::SessionState& session,
                                                   const std::optional<std::string>& requested);

// The session's own company, for the commands that take no orgId.
Result<accounting::OrgSession> session_company(const store::AppState& app, const auth::SessionState& session);

}  // namespace vk::finance
