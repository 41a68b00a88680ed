/*
 * Finds students for a picker by status and typed words. search_students gets the sorted list
 * through list_students, which checks the session; search_students_view then filters it and cuts
 * the first page, so it expects its input already in order.
 */
#include "school/student_search.hpp"

#include <algorithm>
#include <utility>

#include "school/students.hpp"
#include "store/page_values.hpp"
#include "store/paged.hpp"
#include "store/search.hpp"

namespace vk::school {

json::object search_students_view(store::OrgDocs students, const StudentSearch& query) {
  const store::Search search(query.search);
  students.keep_if([&](const json::value& st) {
    if (!query.status.empty() && !store::member_is(st, "status", query.status)) return false;
    if (search.empty()) return true;
    const std::string first = store::page_text(json::find(st, "firstName"));
    const std::string last = store::page_text(json::find(st, "lastName"));
    const std::string number = store::page_text(json::find(st, "studentNumber"));
    return search.finds({first, last, number});
  });
  // The limit is held to 1 to 100: 0 gives one row at most and 500 gives up to a hundred.
  return store::page_of(students, store::PageAt{0, std::clamp<std::uint64_t>(query.limit, 1, 100)});
}

Result<json::object> search_students(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const StudentSearch& query) {
  // No status is passed here, as the view applies query.status itself.
  auto students = list_students(app, session, org_id, std::nullopt);
  if (!students) return std::move(students).take_error();
  return search_students_view(std::move(*students), query);
}

}  // namespace vk::school
