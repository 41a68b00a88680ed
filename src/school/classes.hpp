// Classes (forms, programmes) of the school, each at one education level and
// optionally with its fee per term, and the built-in starter classes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::school {

struct ClassTemplate {
  std::string_view level;
  std::string_view name;
  std::string_view grade_level;
  double fees_per_term;
};

extern const ClassTemplate CLASS_TEMPLATES[18];

Result<json::array> list_school_classes(const store::AppState& app, const auth::SessionState& session,
                                        const std::optional<std::string>& org_id,
                                        const std::optional<std::string>& level);
Result<json::object> create_school_class(const store::AppState& app, const auth::SessionState& session,
                                         const json::value& input);
Result<json::value> update_school_class(const store::AppState& app, const auth::SessionState& session,
                                        std::string_view class_id, const json::value& patch);
Result<json::value> delete_school_class(const store::AppState& app, const auth::SessionState& session,
                                        std::string_view class_id);
Result<json::object> create_classes_from_templates(const store::AppState& app, const auth::SessionState& session,
                                                   std::string_view level);

// A student's level: its own educationLevel text, else its class's, then
// normalised with the fallback "primary".
std::string student_education_level(const json::value& student,
                                    const std::unordered_map<std::string, const json::value*>& classes_by_id);
// A class's level: its educationLevel normalised, fallback "primary".
std::string class_level(const json::value& cls);
bool compare_classes(const json::value& a, const json::value& b);

}  // namespace vk::school
