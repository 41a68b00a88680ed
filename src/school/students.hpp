// Students of the school, with generated student numbers: "ST", the
// two-digit year, four digits and one letter, unique in the organisation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::school {

Result<store::OrgDocs> list_students(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const std::optional<std::string>& status);
Result<json::value> get_student(const store::AppState& app, const auth::SessionState& session,
                                std::string_view student_id);
Result<json::object> create_student(const store::AppState& app, const auth::SessionState& session,
                                    const json::value& input);
Result<json::value> update_student(const store::AppState& app, const auth::SessionState& session,
                                   std::string_view student_id, const json::value& input);
Result<json::value> delete_student(const store::AppState& app, const auth::SessionState& session,
                                   std::string_view student_id);

// The candidate number of one attempt at a moment (yy: the year mod 100).
std::string student_number_candidate(std::int64_t epoch_ms, int attempt, int yy);
Result<std::string> generate_student_number(const store::AppState& app, std::string_view org);

// Stable order by lastName, then firstName (bytes; missing as empty).
void sort_students(json::array& students);
void sort_students(store::OrgDocs& students);

}  // namespace vk::school
