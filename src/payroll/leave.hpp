// Leave requests (`leave_requests`): an employee's asked-for absence and its
// decision. The page creates them "Pending" and decides them by setting
// `status` to "Approved" or "Rejected". Lists run newest submittedDate first.
#pragma once

#include <cstdint>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::payroll {

// Not used by leave_requests_page, which passes the largest std::uint64_t to
// list_leave_requests_recent instead, because its counts per status have to cover the older
// requests as well.
inline constexpr std::uint64_t kLeaveListLimit = 300;

Result<json::value> get_leave_request(const store::AppState& app, const auth::SessionState& session,
                                      std::string_view id);
Result<json::object> create_leave_request(const store::AppState& app, const auth::SessionState& session,
                                          const json::value& data);
Result<json::object> update_leave_request(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view id, const json::value& data);
Result<bool> delete_leave_request(const store::AppState& app, const auth::SessionState& session, std::string_view id);

Result<store::OrgDocs> list_leave_requests_by_org(const store::AppState& app, const auth::SessionState& session,
                                               std::string_view org_id);
// The leave page does not go through this list: it needs the requests of the other statuses for
// its counts, so it reads the recent list and drops the unwanted ones after counting.
Result<store::OrgDocs> list_leave_requests_by_status(const store::AppState& app, const auth::SessionState& session,
                                                  std::string_view org_id, std::string_view status);
Result<store::OrgDocs> list_leave_requests_by_employee(const store::AppState& app, const auth::SessionState& session,
                                                    std::string_view employee_id);
// leave_requests_page counts, filters and pages what comes back, so a low `limit` there would
// shrink the totals and hide older requests from the search.
Result<store::OrgDocs> list_leave_requests_recent(const store::AppState& app, const auth::SessionState& session,
                                               std::uint64_t limit);

}  // namespace vk::payroll
