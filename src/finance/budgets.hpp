// Budgets: planned spending on one expense category over a window of dates.
// The lists replace the stored `spent` with what the organisation's
// approved and pending expenses of that category, dated inside the window,
// add up to; nothing computed is written back.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

Result<json::object> create_budget(const store::AppState& app, const auth::SessionState& session,
                                   const json::value& data);
Result<json::array> list_budgets(const store::AppState& app, const auth::SessionState& session,
                                 const std::optional<std::string>& org_id);
Result<json::object> update_budget(const store::AppState& app, const auth::SessionState& session,
                                   const std::string& budget_id, const json::value& patch);
Result<bool> delete_budget(const store::AppState& app, const auth::SessionState& session,
                           const std::string& budget_id);
// A change to exactly "approved" stamps `approvedBy` (given, else the
// signed-in account) and `approvedAt`.
Result<json::object> update_budget_status(const store::AppState& app, const auth::SessionState& session,
                                          const std::string& budget_id, const std::string& status,
                                          const std::optional<std::string>& approved_by);

// What counts against the budget, summed from 0 in stored order.
double budget_spent(const json::array& expenses, const json::value& budget);

// The organisation's expenses for the budget figures; an unreadable
// collection counts as none.
json::array expenses_or_none(const store::AppState& app, std::string_view org_id);

}  // namespace vk::finance
