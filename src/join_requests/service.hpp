// Join requests (`join_requests`): a signed-in person asks to join a
// company, the owner imports requests handed over by the page, and any
// member of a company lists its requests newest first. A request belongs to
// a company by store::doc_in_org (its orgId, or the companyId that sign-up
// writes). A Result error refuses the call.
#pragma once

#include <vector>

#include "auth/session_state.hpp"
#include "bridge/records.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::join_requests {

using bridge::ApiResponse;

// The asker's e-mail and name come from the signed-in account. Success
// false: "Company not found", "You already have a pending request for this
// company", "You are already a member of this company".
Result<ApiResponse> create_join_request(const store::AppState& app, const auth::SessionState& session,
                                        const bridge::CreateJoinRequestInput& input);
// Owner only: stores the requests for the owner's company that are not yet
// stored (same user and status); answers {"imported": n}.
Result<ApiResponse> import_offline_join_requests(const store::AppState& app, const auth::SessionState& session,
                                                 const std::vector<bridge::OfflineJoinRequestInput>& requests);
// The caller's company's requests, newest requestedAt (time text) first.
Result<ApiResponse> get_join_requests_for_current_org(const store::AppState& app, const auth::SessionState& session);

}  // namespace vk::join_requests
