/*
 * Builds one page of a level's students with their fee balances. The organisation's students are
 * sorted, narrowed by level and search, and cut to the page, in that order; only the rows on the
 * page are then turned into balance rows.
 */
#include "school/student_pages.hpp"

#include <span>
#include <string_view>

#include "school/balance_rows.hpp"
#include "school/common.hpp"
#include "school/students.hpp"
#include "store/org_docs.hpp"
#include "store/search.hpp"

namespace vk::school {

bool student_matches(const json::value& student, const store::Search& search) {
  // One slot for each key in the loop below; another key needs a larger array.
  std::string_view texts[5];
  std::size_t n = 0;
  for (const char* key : {"studentNumber", "firstName", "lastName", "className", "guardianName"})
    if (auto text = text_member(student, key)) texts[n++] = *text;
  return search.finds(std::span<const std::string_view>(texts, n));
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
  // Loaded before the filter, since the filter asks rows for each student's level.
  if (auto read = rows.load(app, s->org); !read) return std::move(read).take_error();
  const store::Search search(query.search);
  students->keep_if([&](const json::value& st) {
    return rows.level_of(st) == query.level && student_matches(st, search);
  });
  json::object out = store::page_of(*students, at);
  for (json::value& row : out["rows"].get_array()) row = rows.row(row);
  return out;
}

}  // namespace vk::school
