// Students found by what a cashier types: the organisation's students of a
// status whose first name, last name and number hold the search's words, a few at a time,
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
  std::string search;            // as typed (store::Search)
  std::string status = "active"; // the status a student must have; empty: any
  std::uint64_t limit = 20;      // 1 to 100
};

// {total, page, pageSize, rows}: the first `limit` matches in directory
// order (last name, then first name) and the count of every match.
json::object search_students_view(store::OrgDocs students, const StudentSearch& query);
Result<json::object> search_students(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const StudentSearch& query);

}  // namespace vk::school
