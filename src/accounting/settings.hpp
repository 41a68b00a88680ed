// The organisation's accounting settings document (seeded with the chart).
// Readers return the first document as stored; an update merges a patch
// into it, never changing `_id`, `orgId`, `companyId` or `createdAt`, and
// stamps `updatedAt`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "accounting/org.hpp"
#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

Result<json::object> get_accounting_settings(const store::AppState& app, const auth::SessionState& session,
                                             const std::optional<std::string>& org_id);

// Only the session's own organisation ("Forbidden" otherwise), and only its
// owner (kOwnerOnly): the settings hold for the whole organisation.
Result<bool> update_accounting_settings(const store::AppState& app, const auth::SessionState& session,
                                        const std::string& org_id, const json::value& patch);
// The same merge for an organisation already checked, by the steps that
// keep the settings in line with the books (a reconciliation).
Result<bool> save_accounting_settings(const store::AppState& app, std::string_view org_id, const json::value& patch);

}  // namespace vk::accounting
