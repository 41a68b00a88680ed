#include "school/student_search.hpp"

#include <algorithm>
#include <utility>

#include "core/unicode.hpp"
#include "school/students.hpp"
#include "store/page_values.hpp"
#include "store/paged.hpp"

namespace vk::school {

namespace {

bool blank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

std::string trimmed(std::string s) {
  while (!s.empty() && blank(s.back())) s.pop_back();
  s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
  return s;
}

}  // namespace

std::string student_search_text(const json::value& student) {
  const std::string name = trimmed(store::page_text(json::find(student, "firstName")) + " " +
                                   store::page_text(json::find(student, "lastName")));
  return unicode::to_lower(name + " " + store::page_text(json::find(student, "studentNumber")));
}

json::object search_students_view(store::OrgDocs students, const StudentSearch& query) {
  const std::string q = unicode::to_lower(trimmed(query.search));
  students.keep_if([&](const json::value& st) {
    if (!query.status.empty() && !store::member_is(st, "status", query.status)) return false;
    return q.empty() || student_search_text(st).find(q) != std::string::npos;
  });
  return store::page_of(students, store::PageAt{0, std::clamp<std::uint64_t>(query.limit, 1, 100)});
}

Result<json::object> search_students(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const StudentSearch& query) {
  auto students = list_students(app, session, org_id, std::nullopt);
  if (!students) return std::move(students).take_error();
  return search_students_view(std::move(*students), query);
}

}  // namespace vk::school
