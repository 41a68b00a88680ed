// Students found by what a cashier types: the organisation's students of a
// status whose "first last number" text holds the search, a few at a time,
// so a picker never takes every student whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::school {

struct StudentSearch {
  std::string search;            // as typed; matched lower-cased
  std::string status = "active"; // the status a student must have; empty: any
  std::uint64_t limit = 20;      // 1 to 100
};

// "First Last", both trimmed of the blanks around the pair, then a blank and
// the student number, lower-cased: the text the search is looked for in.
std::string student_search_text(const json::value& student);

// {total, page, pageSize, rows}: the first `limit` matches in directory
// order (last name, then first name) and the count of every match.
json::object search_students_view(store::OrgDocs students, const StudentSearch& query);
Result<json::object> search_students(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const StudentSearch& query);

}  // namespace vk::school
