// The analytics builders. Each checks the session, reads its collections of
// one organisation once each, and answers one generic object; nothing is
// written or kept. `now` is the clock reading the time windows use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::analytics {

using OptText = std::optional<std::string>;

// Without a session these two answer zero figures with success.
Result<json::object> overview_analytics(const store::AppState& app, const auth::SessionState& session,
                                        const OptText& org_id, std::int64_t now);
Result<json::object> inventory_pos_analytics(const store::AppState& app, const auth::SessionState& session,
                                             const OptText& org_id, std::int64_t now);
// Without a session these three fail with the guard's text.
Result<json::object> finance_analytics(const store::AppState& app, const auth::SessionState& session,
                                       const OptText& org_id);
Result<json::object> hr_analytics(const store::AppState& app, const auth::SessionState& session,
                                  const OptText& org_id, std::int64_t now);
Result<json::object> marketing_analytics(const store::AppState& app, const auth::SessionState& session,
                                         const OptText& org_id);
// Never fails: without a session, the zero reply.
json::object reports_page_data(const store::AppState& app, const auth::SessionState& session, const OptText& range,
                               std::int64_t now);

}  // namespace vk::analytics
