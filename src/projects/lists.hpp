// Read-only lists of the company's tasks and projects, newest createdAt
// first (the assignee list: earliest dueDate first). An unreadable
// collection fails the list.
#pragma once

#include <cstdint>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "projects/items.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::projects {

inline constexpr std::uint64_t kTaskListLimit = 300;
inline constexpr std::uint64_t kProjectListLimit = 200;

void sort_docs_by_created_time_desc(json::array& docs);
void sort_docs_by_due_date_asc(json::array& docs);

// The first `limit`, newest first.
Result<store::OrgDocs> list_recent(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                                std::uint64_t limit);
// All, when org_id is the session's company ("Forbidden" otherwise).
Result<store::OrgDocs> list_by_org(const store::AppState& app, const auth::SessionState& session, const ItemKind& kind,
                                std::string_view org_id);
Result<store::OrgDocs> list_by_status(const store::AppState& app, const auth::SessionState& session,
                                   const ItemKind& kind, std::string_view org_id, std::string_view status);
Result<store::OrgDocs> list_tasks_by_project(const store::AppState& app, const auth::SessionState& session,
                                          std::string_view project_id);
Result<store::OrgDocs> list_tasks_by_assignee(const store::AppState& app, const auth::SessionState& session,
                                           std::string_view user_id);

}  // namespace vk::projects
