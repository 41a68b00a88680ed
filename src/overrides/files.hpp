// A company's override files: text documents addressed by a path, kept in
// one project per company (`company_projects`), with the content each save
// replaced kept as a version (`company_file_versions`). A path is an opaque
// key compared byte for byte; nothing here touches the file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::overrides {

using store::AppState;
using auth::SessionState;

inline constexpr const char* kShellDisabled = "Shell commands are disabled in desktop app";

// {"projectId": id}; creates the project only when the company has none
// whose id reads as a record id.
Result<json::value> ensure_override_project(const AppState& app, const SessionState& session);
// {"files": [summary...]} by path.
Result<json::value> list_override_files(const AppState& app, const SessionState& session);
// {"file": view or null}.
Result<json::value> get_override_file(const AppState& app, const SessionState& session, std::string_view path);
Result<json::value> upsert_override_file(const AppState& app, const SessionState& session, std::string_view path,
                                         std::string_view content, const std::optional<std::string>& content_type);
Result<json::value> delete_override_file(const AppState& app, const SessionState& session, std::string_view path);
// {"content", "source"}: the file's content ("override") or the default.
json::value resolve_override_or_default(const AppState& app, const SessionState& session, std::string_view path,
                                        std::string_view default_content);
std::string content_type_for_path(std::string_view path);

}  // namespace vk::overrides
