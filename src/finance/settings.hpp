// The organisation's finance settings (default currency, the cashier's
// account categories and payment types): one document of `finance_settings`,
// or the built-in default until the first save. A save patches the stored
// document, or stores the default overlaid with what was saved; `_id`,
// `orgId`, `companyId` and `createdAt` are never taken from the page.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// The built-in default, read afresh from its text.
json::object default_finance_settings();

Result<json::object> get_finance_settings(const store::AppState& app, const auth::SessionState& session,
                                          const std::optional<std::string>& org_id);
Result<bool> update_finance_settings(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const json::value& settings);

}  // namespace vk::finance
