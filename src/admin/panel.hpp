// The administration panel in one answer:
//   {companyContext: {success, companyId, companyName?, email}, org,
//    joinRequests (owner only, newest epoch-ms requestedAt first), members,
//    isOwner}
// Open to every signed-in account linked to a company. Loading it makes sure
// the organisation document exists (only an owner may bring a missing one
// back; anyone else gets "Organization not found") and records the caller as
// a member. Every failure refuses the call.
#pragma once

#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::admin {

Result<std::string> admin_load_panel(const store::AppState& app, const auth::SessionState& session);
// The organisation's join requests, largest integer requestedAt first
// (time texts count as 0 and keep their stored order).
Result<json::array> list_panel_join_requests(const store::AppState& app, std::string_view company_id);

}  // namespace vk::admin
