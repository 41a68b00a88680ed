// What went through the cashier register on one UTC day: the day's sales,
// refunds, deposits and withdrawals (amounts summed with their stored signs)
// and the closing balance from an opening balance of 0. Read-only.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// Sum of the JSON-number `amount` of the transactions whose `type` is exactly `type`.
double sum_amounts_of_type(const json::array& transactions, std::string_view type);

// `date`: a full time text inside the day; absent or unreadable: today.
Result<json::object> daily_cash_summary(const store::AppState& app, const auth::SessionState& session,
                                        const std::optional<std::string>& org_id,
                                        const std::optional<std::string>& date);

}  // namespace vk::finance
