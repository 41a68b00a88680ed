// The student directory one page at a time: the students of one level whose
// fields hold the search, in directory order, each page's rows with their
// fee balances, so the tab never takes every student whole.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"
#include "store/search.hpp"

namespace vk::school {

struct StudentQuery {
  std::string level;  // a level code; the students whose level (as their row gives it) is this one
  // As typed (blank: every student of the level); a student is kept when
  // each of its words is in the text of its studentNumber, firstName,
  // lastName, className or guardianName (store::Search). Members that are
  // not texts hold nothing.
  std::string search;
};

bool student_matches(const json::value& student, const store::Search& search);

// {total, page, pageSize, rows}: rows as school_get_students_with_balances
// gives them, ordered by last name, then first name.
Result<json::object> students_with_balances_page(const store::AppState& app, const auth::SessionState& session,
                                                 const std::optional<std::string>& org_id, const StudentQuery& query,
                                                 store::PageAt at);

}  // namespace vk::school
