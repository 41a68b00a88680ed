// The financial summary of one organisation and period: revenue of paid
// invoices, completed sales and the cashier register, expenses, net income,
// open receivables ("sent" and "overdue" invoices) and payables ("approved"
// expenses, owed and not yet paid), and three counts. Payroll records are
// mirrored into expenses first; nothing else is written.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// With both dates: from the start's instant (the epoch when it does not
// read) to the end of the end's day (today when it does not read);
// otherwise the current calendar month.
Result<json::object> financial_summary(const store::AppState& app, const auth::SessionState& session,
                                       const std::optional<std::string>& org_id,
                                       const std::optional<std::string>& start_date,
                                       const std::optional<std::string>& end_date);

}  // namespace vk::finance
