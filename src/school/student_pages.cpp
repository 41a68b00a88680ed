#include "school/student_pages.hpp"

#include "core/unicode.hpp"
#include "school/balance_rows.hpp"
#include "school/common.hpp"
#include "school/students.hpp"
#include "store/org_docs.hpp"

namespace vk::school {

bool student_matches(const json::value& student, const std::string& search) {
  if (search.empty()) return true;
  for (const char* key : {"studentNumber", "firstName", "lastName", "className", "guardianName"}) {
    auto text = text_member(student, key);
    if (text && unicode::to_lower(*text).find(search) != std::string::npos) return true;
  }
  // The full name as the directory shows it, "Tariro Moyo".
  auto first = text_member(student, "firstName");
  auto last = text_member(student, "lastName");
  if (!first || !last) return false;
  return unicode::to_lower(std::string(*first) + " " + std::string(*last)).find(search) != std::string::npos;
}

Result<json::object> students_with_balances_page(const store::AppState& app, const auth::SessionState& session,
                                                 const std::optional<std::string>& org_id, const StudentQuery& query,
                                                 store::PageAt at) {
  auto s = school_session(app, session, org_id);
  if (!s) return std::move(s).take_error();
  auto students = store::view_org_docs(app, kStudents, s->org);
  if (!students) return std::move(students).take_error();
  sort_students(*students);
  BalanceRows rows;
  if (auto read = rows.load(app, s->org); !read) return std::move(read).take_error();
  students->keep_if([&](const json::value& st) {
    return rows.level_of(st) == query.level && student_matches(st, query.search);
  });
  json::object out = store::page_of(*students, at);
  for (json::value& row : out["rows"].get_array()) row = rows.row(row);
  return out;
}

}  // namespace vk::school
