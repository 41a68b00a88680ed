// The work pages' tables one page at a time, searched on the back end, with
// the figures and chart counts over every task and project: a company with
// thousands of tasks sees every one counted and can find any of them.
#pragma once

#include <cstdint>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::projects {

struct TaskQuery {
  std::string search;           // as typed (store::Search)
  std::string status = "all";  // "all" or the status a task must have, exactly
  store::PageAt at;
  std::int64_t now_ms = 0;     // what "overdue" is measured against
};

// {total, page, pageSize, rows, figures, byStatus, byProject}: the tasks
// newest first that the search (name, description or project name) and the
// status keep, one page of them, each row with its `projectName` ("—" for
// none); figures {projects, activeProjects, tasks, inProgress, completed,
// overdue} over every record; byStatus {status: count} over every task ("todo"
// for one without); byProject [[name, count]], "No project" for a task
// without one, largest first, at most 8.
Result<json::object> tasks_page(const store::AppState& app, const auth::SessionState& session, const TaskQuery& query);

struct ProjectQuery {
  std::string search;  // name or description
  store::PageAt at;
};

// {total, page, pageSize, rows}: the projects newest first that the search
// keeps, each row with its `taskCount`.
Result<json::object> projects_page(const store::AppState& app, const auth::SessionState& session,
                                   const ProjectQuery& query);

}  // namespace vk::projects
