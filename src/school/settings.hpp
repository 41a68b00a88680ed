// One settings document per organisation: the levels it teaches, the default
// level of new records and the institution's name. Without a stored
// document the defaults stand in; they are never written by a read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::school {

// The organisation's settings, cleaned (levels, default level, orgId,
// updatedAt when missing), without writing anything back.
Result<json::object> load_school_settings(const store::AppState& app, std::string_view org);
// The settings' default level: its defaultLevel text, else "primary".
std::string default_level_of(const json::object& settings);

Result<json::object> get_school_settings(const store::AppState& app, const auth::SessionState& session,
                                         const std::optional<std::string>& org_id);
// A save replaces the organisation's document whole; only the owner saves
// (kOwnerOnly).
Result<json::object> update_school_settings(const store::AppState& app, const auth::SessionState& session,
                                            const json::value& input);

}  // namespace vk::school
