// The device's users as the owner manages them: the users documents of the
// owner's own company (members and those waiting to join it) and those of no
// company are listed; only people of the owner's own company are removed
// (their users documents of that company, their join requests to it and
// their local account).
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::admin {

Result<bridge::ApiResponse> admin_list_local_users(const store::AppState& app, const auth::SessionState& session);
// Success false: "You cannot delete your own account while signed in",
// "User not found in local database", "Cannot delete a user of another
// organisation". A failed removal of the local account (other than there
// being none) refuses the call.
Result<bridge::ApiResponse> admin_delete_local_user(const store::AppState& app, const auth::SessionState& session,
                                                    std::string_view user_id);

}  // namespace vk::admin
