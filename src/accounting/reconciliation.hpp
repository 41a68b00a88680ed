// Cash and bank reconciliation against the trial balance's 1000 Cash on hand
// and 1010 Bank. A difference of more than one cent posts an adjusting
// entry: a surplus to 4200 Other income, a shortage from 5000 Operating
// expenses. Each adjustment's sourceRef is unique to its run; both are
// written in one journal write, whose failure is the command's. The counted
// amounts then become the settings' opening balances; when that fails, the
// answer is still the reconciliation, with `warning` saying so. Only the
// organisation's owner reconciles (kOwnerOnly): nothing is posted otherwise.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

// {bankDiff, bookBank, bookCash, cashDiff, countedBank, countedCash[, warning]}
Result<json::object> reconcile_cash_and_bank(const store::AppState& app, const auth::SessionState& session,
                                             const std::string& org_id, double counted_cash, double counted_bank,
                                             const std::optional<std::string>& notes);

}  // namespace vk::accounting
