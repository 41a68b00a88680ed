// The owner's decision on a pending join request of the owner's company.
//
// Approval links the asker (the member entry in `users`, and the local
// account when it is on this device: companyId and the member metadata
// {role "user", onCompleteSetup true, companyId, companyName,
// allowedModules ["dashboard"]}) and marks the request approved, all in one
// store intent: a failed write leaves the request pending and nothing
// changed, and a crash leaves the approval whole or not begun.
// An asker who owns a company or belongs to another one is refused.
//
// Refusals of the call: "Request not found", "Unauthorized" (a request of
// another company), "Invalid join request", store and accounts-file errors.
// Success false: "Request is not pending", and the membership refusals.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::join_requests {

Result<bridge::ApiResponse> approve_join_request(const store::AppState& app, const auth::SessionState& session,
                                                 std::string_view request_id);
Result<bridge::ApiResponse> reject_join_request(const store::AppState& app, const auth::SessionState& session,
                                                std::string_view request_id);

}  // namespace vk::join_requests
