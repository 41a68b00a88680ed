// Revenue and expenses of each of the last N calendar months (6 by default,
// 1 to 24), the current month last, by the financial summary's rules for
// each month's window. Read-only; payroll is not mirrored first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// "Jan 25": the month's English abbreviation and the year's last two digits.
std::string month_label(std::int64_t year, int month);

// Rows {expenses, month, revenue}, oldest first.
Result<json::array> monthly_trends(const store::AppState& app, const auth::SessionState& session,
                                   const std::optional<std::string>& org_id,
                                   const std::optional<std::uint64_t>& months);

}  // namespace vk::finance
