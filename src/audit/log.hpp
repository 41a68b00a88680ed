// The audit trail (`audit_logs`): entries are stored once, stamped with the
// organisation, the acting account (`actorId`) and the time, and never
// changed; only the organisation's owner may remove old ones. Lists never
// fail on an unreadable collection: they list nothing.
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

namespace vk::audit {

using store::AppState;
using auth::SessionState;

Result<json::value> create_audit_log(const AppState& app, const SessionState& session, const json::value& data);
Result<json::value> get_audit_log(const AppState& app, const SessionState& session, std::string_view log_id);
// The number of the organisation's entries removed: those stamped before the
// cutoff and those without a readable timestamp.
Result<std::int64_t> delete_old_audit_logs(const AppState& app, const SessionState& session,
                                           std::string_view before_date_iso);
Result<store::OrgDocs> get_audit_logs_by_org(const AppState& app, const SessionState& session, std::string_view org_id,
                                          std::optional<std::uint64_t> limit);
Result<store::OrgDocs> get_audit_logs_by_actor(const AppState& app, const SessionState& session,
                                            std::string_view actor_id, std::optional<std::uint64_t> limit);
Result<store::OrgDocs> get_audit_logs_by_action(const AppState& app, const SessionState& session,
                                             std::string_view org_id, std::string_view action);
Result<store::OrgDocs> get_audit_logs_by_resource(const AppState& app, const SessionState& session,
                                               std::string_view org_id, std::string_view resource,
                                               const std::optional<std::string>& resource_id);
Result<store::OrgDocs> get_audit_logs_by_date_range(const AppState& app, const SessionState& session,
                                                 std::string_view org_id, std::string_view start_iso,
                                                 std::string_view end_iso);

}  // namespace vk::audit
