// Expenses: recorded on the finance page or mirrored from payroll records
// (`sourceType` "payroll"). An update that leaves an expense "approved"
// posts it once, unless it is a payroll mirror; creating never posts.
// Listing the organisation's expenses first runs the payroll mirror. Lists
// come newest `date` text first.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::finance {

Result<json::object> create_expense(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& data);
Result<json::object> update_expense(const store::AppState& app, const auth::SessionState& session,
                                    const std::string& id, const json::value& patch);
Result<bool> delete_expense(const store::AppState& app, const auth::SessionState& session, const std::string& id);
Result<store::OrgDocs> list_expenses(const store::AppState& app, const auth::SessionState& session,
                                  const std::optional<std::string>& org_id, const std::optional<std::string>& start,
                                  const std::optional<std::string>& end);
Result<store::OrgDocs> list_expenses_by_status(const store::AppState& app, const auth::SessionState& session,
                                            const std::optional<std::string>& org_id, const std::string& status);

// Runs the payroll mirror; a failure is written to standard error only.
void sync_payroll_expenses_reporting(const store::AppState& app, std::string_view org_id);

}  // namespace vk::finance
