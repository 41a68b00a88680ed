// Members and their module rights. Rights live twice: `allowedModules` in the
// member's local account metadata (what the member may open, read at every
// sign-in and current-user request) and a copy under `public_metadata` and
// `publicMetadata` of the member's users document (what the administration
// page shows). The other keys of those objects stay.
#pragma once

#include "auth/session_state.hpp"
#include "bridge/records.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::users {

using bridge::ApiResponse;

// Any member: the organisation's members.
Result<ApiResponse> users_get_members(const store::AppState& app, const auth::SessionState& session);
// Owner: writes both copies, the list unchanged. Refused with "User not found"
// or "Cannot update modules for user in another organization".
Result<ApiResponse> admin_update_user_modules(const store::AppState& app, const auth::SessionState& session,
                                              const bridge::UpdateUserModulesInput& input);
// Owner: writes the users document's copy only, entries trimmed and blanks
// dropped; another organisation's member is success false.
Result<ApiResponse> users_update_allowed_modules(const store::AppState& app, const auth::SessionState& session,
                                                 const bridge::UpdateUserAllowedModulesInput& input);

}  // namespace vk::users
