// The work board's columns per company (`work_board_config`, one document):
// task columns and project columns, each column's `id` being a status value.
// A company that has saved none reads the built-in board.
#pragma once

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::projects {

// {"taskColumns": [...], "projectColumns": [...]}
json::object default_work_board();

// The company's columns; each board the document lacks is the default one.
Result<json::object> get_work_board_config(const store::AppState& app, const auth::SessionState& session);
// Patches the company's document (or stores its first one) with the page's
// keys, less `_id`, `createdAt`, `orgId` and `companyId`.
Result<json::object> save_work_board_config(const store::AppState& app, const auth::SessionState& session,
                                            const json::value& data);

}  // namespace vk::projects
