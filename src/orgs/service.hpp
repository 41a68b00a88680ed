// The org_* commands. Each needs a signed-in account only (a pending member
// may create and search organisations). A Result error refuses the call; a
// business refusal is an envelope with success false.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/records.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::orgs {

using bridge::ApiResponse;

// A new organisation owned by the caller: "Invalid organization payload",
// "Organization name is required". A member of a company they do not own is
// answered success false kLeaveCompanyFirst, and nothing is written.
inline constexpr const char* kLeaveCompanyFirst = "Leave your company before creating another";
Result<ApiResponse> create_org(const store::AppState& app, const auth::SessionState& session, const json::value& payload);
// The caller's own organisation; another id: success false "Organization not found".
Result<ApiResponse> get_own_org(const store::AppState& app, const auth::SessionState& session, std::string_view org_id);
// Organisations whose lower-cased name holds the trimmed, lower-cased query:
// the first `limit` in stored order, sorted by lower-cased name.
Result<ApiResponse> search_orgs(const store::AppState& app, const auth::SessionState& session, std::string_view query,
                                std::uint64_t limit);
// Makes sure the caller's organisation exists, refreshing its name and e-mail.
Result<ApiResponse> sync_local_org(const store::AppState& app, const auth::SessionState& session,
                                   const std::optional<bridge::SyncLocalOrgInput>& input);

}  // namespace vk::orgs
