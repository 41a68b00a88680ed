// The chart of accounts: ten system accounts per organisation, seeded by the
// first ledger operation that touches it together with the organisation's
// accounting settings. A chart that lacks some system accounts gets each
// missing one; existing accounts are never changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

inline constexpr const char* kChartCollection = "chart_of_accounts";
inline constexpr const char* kSettingsCollection = "accounting_settings";

// The ten accounts {code, name, type, enabled, system}, in code order.
json::array seed_default_chart_of_accounts();

// The type a code's first digit gives: 1 asset, 2 liability, 3 equity,
// 4 revenue, 5 expense; "asset" for anything else.
std::string account_type_for_code(std::string_view code);

// Seeds what is missing: the accounts and the settings added are written
// together, whole across a crash. An unreadable collection is left alone.
// Never fails.
void ensure_accounting_seeded(const store::AppState& app, std::string_view org_id);

// The organisation's accounts sorted by code (after seeding).
Result<json::array> list_chart_of_accounts(const store::AppState& app, const auth::SessionState& session,
                                           const std::optional<std::string>& org_id);

// The same for an organisation already resolved.
Result<json::array> seeded_chart(const store::AppState& app, std::string_view org_id);

// Seeds, then: false only when the first settings document holds
// `autoPostFromOps` exactly false.
bool auto_post_enabled(const store::AppState& app, std::string_view org_id);

}  // namespace vk::accounting
