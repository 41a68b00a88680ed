// The IT-asset register (`assets`): free-form documents of the caller's
// organisation, held by at most one user (`assignedToUserId`). Lists keep
// stored order; an unreadable collection lists nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paths.hpp"

namespace vk::assets {

using store::AppState;
using auth::SessionState;

// Fails unless data is an object; the stored document's orgId comes from the session, not from
// data.
Result<json::value> create_asset(const AppState& app, const SessionState& session, const json::value& data);
Result<json::value> get_asset(const AppState& app, const SessionState& session, std::string_view asset_id);
// An org_id other than the session's company is an error, not an empty list.
Result<store::OrgDocs> get_assets_by_org(const AppState& app, const SessionState& session, std::string_view org_id);
// The first `limit` (500) in stored order.
Result<store::OrgDocs> get_assets_for_current_org(const AppState& app, const SessionState& session,
                                               std::optional<std::uint64_t> limit);
// The org_id must be the session's company. The status may be any text, and one that no asset
// carries gives an empty list.
Result<store::OrgDocs> get_assets_by_status(const AppState& app, const SessionState& session, std::string_view org_id,
                                         std::string_view status);
// Searches the session's company, which is why no org_id is taken.
Result<store::OrgDocs> get_assets_by_user(const AppState& app, const SessionState& session, std::string_view user_id);
// The first asset in the list with this tag, or JSON null when there is none; create_asset does
// not require tags to be unique.
Result<json::value> get_asset_by_tag(const AppState& app, const SessionState& session, std::string_view tag,
                                     std::string_view org_id);
// Fails when the asset is not found or data is not an object; otherwise gives the updated
// document.
Result<json::value> update_asset(const AppState& app, const SessionState& session, std::string_view asset_id,
                                 const json::value& data);
Result<json::value> assign_asset_to_user(const AppState& app, const SessionState& session, std::string_view asset_id,
                                         std::string_view user_id);
Result<bool> delete_asset(const AppState& app, const SessionState& session, std::string_view asset_id);

}  // namespace vk::assets
