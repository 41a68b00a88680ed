// User requests (`user_requests`): free-form documents of an organisation's
// people. The back end sets and guards only `_id`, `orgId`, `createdAt` and
// `completedAt` (stamped when a patch sets status "completed" in any case
// without its own completedAt); the organisation always comes from the
// session. Every answer is an envelope; a request of another organisation
// reads as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/reply.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::user_requests {

using bridge::ApiResponse;

ApiResponse create_user_request(const store::AppState& app, const auth::SessionState& session, const json::value& data);
ApiResponse get_user_request(const store::AppState& app, const auth::SessionState& session, std::string_view request_id);
ApiResponse update_user_request(const store::AppState& app, const auth::SessionState& session,
                                std::string_view request_id, const json::value& patch);
ApiResponse delete_user_request(const store::AppState& app, const auth::SessionState& session,
                                std::string_view request_id);
ApiResponse list_user_requests_by_org(const store::AppState& app, const auth::SessionState& session,
                                      std::string_view org_id);
ApiResponse list_user_requests_by_user(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view user_id);
ApiResponse list_user_requests_by_status(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view org_id, std::string_view status);
// The caller's organisation's requests, newest first, at most limit (300).
ApiResponse list_user_requests_recent(const store::AppState& app, const auth::SessionState& session,
                                      std::optional<std::uint64_t> limit);

}  // namespace vk::user_requests
