// Reports over the organisation's budgets, every one but those rejected
// (status exactly "rejected"): the variance list and the analytics totals.
// Read-only.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// Each counted budget with `spent`, `variance` = amount − spent and
// `variancePercentage` (0 unless the amount is above 0), in stored order.
Result<json::array> budget_variance(const store::AppState& app, const auth::SessionState& session,
                                    const std::optional<std::string>& org_id);

// {budgetsCount, categoryBreakdown, totalBudgeted, totalSpent,
// utilizationRate, variance} over the counted budgets (of the period, when given).
Result<json::object> budget_analytics(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id,
                                      const std::optional<std::string>& period);

}  // namespace vk::finance
