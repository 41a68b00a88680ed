// Single projects and tasks: the page's record stored with ids, the owning
// company and two time stamps, found by `_id` within the company.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::projects {

struct ItemKind {
  std::string_view collection;  // "tasks" or "projects"
  std::string_view id_key;      // "taskId" or "projectId", set to the new `_id`
  std::string_view invalid_payload, not_found, invalid_patch;
};

extern const ItemKind kTask;
extern const ItemKind kProject;

Result<json::object> create_item(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                                 const json::value& data);
Result<json::object> update_item(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                                 std::string_view id, const json::value& data);
Result<bool> delete_item(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                         std::string_view id);
// The company's item, or null (absent, or another company's).
Result<json::value> get_item(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                             std::string_view id);

}  // namespace vk::projects
