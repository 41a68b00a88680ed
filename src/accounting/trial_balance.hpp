// The trial balance: per account code, the sums of every posted journal
// line's debit and credit, with the balance on the account's normal side
// (debit minus credit for "asset" and "expense", credit minus debit for every
// other type), each rounded to cents from the unrounded sums. Every posted
// entry counts. Codes with lines but no chart account are reported too, with
// the line's account name and the type of the code's first digit, so that
// the debit and credit columns always agree. Rows come in ascending code
// order; an account without activity is left out.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

// Rows {balance, code, credit, debit, name, type} from a chart (sorted by
// code) and the entries to count.
json::array trial_balance_rows(const json::array& chart, const json::array& entries);

Result<json::array> get_trial_balance(const store::AppState& app, const auth::SessionState& session,
                                      const std::optional<std::string>& org_id);

}  // namespace vk::accounting
