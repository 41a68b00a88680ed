// The school's headline figures in one reply, computed from the stored
// documents on request.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::school {

// A school payment here is flagged, or its payment type says school fees.
bool is_dashboard_school_payment(const json::value& tx);

Result<json::object> school_dashboard_stats(const store::AppState& app, const auth::SessionState& session,
                                            const std::optional<std::string>& org_id);

}  // namespace vk::school
