// Payroll records (`payroll_records`): one employee's pay for one period.
// A new record gets the Zimbabwean figures, then is mirrored once into the
// company's expenses and posted once to its ledger as a payroll accrual; an
// edit that changes the figures brings both along.
#pragma once

#include <cstdint>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::payroll {

inline constexpr std::uint64_t kPayrollListLimit = 500;

Result<json::value> get_payroll_record(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view id);
// "Invalid payroll payload" unless data is an object.
Result<json::object> create_payroll_record(const store::AppState& app, const auth::SessionState& session,
                                           const json::value& data);
// A Zimbabwean record whose gross changes gets its figures again; its
// expense follows the record and the ledger gets the difference of what it
// carries as an adjusting entry of its own. A gross that is not above 0 is
// refused ("Gross pay must be above 0").
Result<json::object> update_payroll_record(const store::AppState& app, const auth::SessionState& session,
                                           std::string_view id, const json::value& data);
Result<bool> delete_payroll_record(const store::AppState& app, const auth::SessionState& session,
                                   std::string_view id);

// payPeriod descending (text), then createdAt descending (time), stably.
Result<store::OrgDocs> list_payroll_records(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view org_id);
// Exact payPeriod, in stored order.
Result<store::OrgDocs> list_payroll_by_period(const store::AppState& app, const auth::SessionState& session,
                                           std::string_view org_id, std::string_view pay_period);
// employeeId (id text) equal; payPeriod descending alone.
Result<store::OrgDocs> list_payroll_by_employee(const store::AppState& app, const auth::SessionState& session,
                                             std::string_view employee_id);
Result<store::OrgDocs> list_payroll_records_recent(const store::AppState& app, const auth::SessionState& session,
                                                std::uint64_t limit);

}  // namespace vk::payroll
