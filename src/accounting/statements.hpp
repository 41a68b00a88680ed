// The income statement and balance sheet, derived from the trial balance
// that is returned beside them (so the two always agree; no period is
// applied). Revenue and expenses sum the "revenue" and "expense" rows'
// balances; equity is assets minus liabilities; each figure is rounded to
// cents from its unrounded sums.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

// {basis, balanceSheet, incomeStatement, trialBalance} from trial-balance rows.
json::object statements_from_trial_balance(json::array rows);

Result<json::object> get_financial_statements(const store::AppState& app, const auth::SessionState& session,
                                              const std::optional<std::string>& org_id);

}  // namespace vk::accounting
