// The journal backfill: hands every qualifying stored record of the
// organisation to its posting rule, under the same ids the live paths use,
// so already-posted events write nothing. Walks, in order: invoices "sent",
// "paid" or "overdue"; payments "completed" that are not sale or cashier
// mirrors; expenses "approved" that are not payroll mirrors; every cashier
// transaction; completed sales; every payroll record. An unreadable
// collection contributes nothing. The count is of records handed to a rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

// The count of records handed to a rule, for an organisation already resolved.
std::uint64_t backfill_org(const store::AppState& app, std::string_view org_id);

// {posted}
Result<json::object> backfill_journal(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id);

}  // namespace vk::accounting
