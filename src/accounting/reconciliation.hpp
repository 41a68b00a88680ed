// Cash and bank reconciliation against the trial balance's 1000 Cash on hand
// and 1010 Bank. A difference of more than one cent posts an adjusting
// entry: a surplus to 4200 Other income, a shortage from 5000 Operating
// expenses. Each adjustment's sourceRef is unique to its run. The
// adjustments and the counted amounts (the settings' opening balances) are
// written together, whole across a crash; a failure to read or write either
// is the command's, and nothing is changed. Only the organisation's owner
// reconciles (kOwnerOnly): nothing is posted otherwise.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

// {bankDiff, bookBank, bookCash, cashDiff, countedBank, countedCash}. An
// absent counted amount means that account was not counted: its counted
// amount and difference are null, nothing is posted for it and its opening
// balance is kept.
Result<json::object> reconcile_cash_and_bank(const store::AppState& app, const auth::SessionState& session,
                                             const std::string& org_id, std::optional<double> counted_cash,
                                             std::optional<double> counted_bank,
                                             const std::optional<std::string>& notes);

}  // namespace vk::accounting
