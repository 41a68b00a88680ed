// Work across documents: moving every task or project of the company from
// one status to another, adding a project member, and the people tasks can
// be assigned to.
#pragma once

#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/records.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::projects {

// {"modified": n}; the collection is written only when n > 0. A collection
// that cannot be read is an error, never a count of 0.
Result<json::object> migrate_statuses(const store::AppState& app, const auth::SessionState& session,
                                      std::string_view collection, const bridge::StatusMigrationInput& input);
Result<json::object> add_project_member(const store::AppState& app, const auth::SessionState& session,
                                        const bridge::AddMemberToProjectInput& input);
// [{"id","email","name"}] from the company's `users` documents.
Result<json::array> list_task_members(const store::AppState& app, const auth::SessionState& session);
json::object task_member_from_user(const json::value& user);

}  // namespace vk::projects
