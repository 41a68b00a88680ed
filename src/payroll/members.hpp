// The people of the signed-in company for the HR and payroll pages, read on
// every request from its `users` documents; the signed-in account alone when
// the company has none. Nothing is stored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "audit/trail.hpp"
#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::payroll {

struct HrMember {
  std::string id, email, name;
  std::optional<std::string> role, department;
};

HrMember hr_member_from_user(const json::value& user);
// {"id","email","name"[,"role"][,"department"]} in that order.
std::string hr_members_text(const std::vector<HrMember>& members);

// The name of the company's member with this id, as the HR list shows it;
// none when no member has it.
std::optional<std::string> hr_member_name(const store::AppState& app, std::string_view org, std::string_view id);

// The employee a record of the company is about (a payroll record, a leave
// request), for the audit trail: its `employeeId`, and its `employeeName`,
// else the member's name, else the id.
audit::TrailSubject employee_subject(const store::AppState& app, std::string_view org, const json::object& record);

Result<std::vector<HrMember>> list_hr_members(const store::AppState& app, const auth::SessionState& session);

}  // namespace vk::payroll
