// The payroll and HR pages' lists one page at a time, searched on the back
// end, with every figure those pages show counted over every record: a
// company with thousands of pay records and leave requests sees each one
// counted and can find any of them.
#pragma once

#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::payroll {

struct RecordQuery {
  std::string search;            // as typed (store::Search): the member's name ("—" for none) and the pay period
  std::string period = "all";    // "all" or the pay period a record must have, exactly
  store::PageAt at;
};

// {total, page, pageSize, rows, figures, deductions, periods, periodNames}:
// the records (latest pay period first) that the period and search keep,
// one page of them; over every record, figures {records, employees (distinct
// employee ids), gross, net, deductions (gross less net), hrNet (net, else
// netPay), employerCost (employerCost, else gross and zwNssaEmployer), paye
// (zwPaye or the deductions' paye with the AIDS levy, else the deductions'
// tax), nssa (zwNssaEmployee, else the deductions' insurance)}, deductions
// {tax, insurance, retirement, other} summed, periods [{period, records,
// gross, net}] latest first ("Unknown" for records without one) and
// periodNames, the distinct pay periods latest first. Amounts that are not
// numbers count as 0.
Result<json::object> payroll_records_page(const store::AppState& app, const auth::SessionState& session,
                                          const RecordQuery& query);

struct LeaveQuery {
  std::string search;            // the member's name (else the employee id), the leave type and the reason
  std::string status = "all";    // "all" or the status a request must have, exactly
  store::PageAt at;
};

// {total, page, pageSize, rows, counts}: the requests (newest first) that the
// status and search keep, one page of them; counts {all, Pending, Approved,
// Rejected} over every request.
Result<json::object> leave_requests_page(const store::AppState& app, const auth::SessionState& session,
                                         const LeaveQuery& query);

}  // namespace vk::payroll
