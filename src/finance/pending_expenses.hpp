// The expenses awaiting approval, as the audit page counts and shows them:
// those whose status reads "pending" in any letter case, in the order of the
// organisation's expense list (newest date first).
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/org_docs.hpp"
#include "store/paged.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// The status as text (a number or true as the page writes it), lower-cased
// in full, is "pending".
bool expense_is_pending(const json::value& expense);

// {total, page, pageSize, rows} of the pending expenses.
Result<json::object> pending_expenses_page(const store::AppState& app, const auth::SessionState& session,
                                           const std::optional<std::string>& org_id, store::PageAt at);

}  // namespace vk::finance
