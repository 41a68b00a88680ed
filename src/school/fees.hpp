// A student's term fee position: the class's fee per term, what was paid
// toward it in the term, what remains. Fees live on the class; payments are
// the organisation's cashier transactions. Nothing here writes a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "school/terms.hpp"
#include "store/paths.hpp"

namespace vk::school {

struct BalanceLabels {
  std::optional<std::string> class_name;
  std::optional<std::string> student_name;
  std::optional<std::string> student_number;
};

// additional_payment is signed: a refund about to be stored lowers the paid
// figure, which never goes below 0.
json::object term_fee_balance(double fees_per_term, const json::array& txs, std::string_view student_id,
                              const std::optional<SchoolTerm>& term, double additional_payment,
                              const std::optional<std::string>& exclude_tx_id, const BalanceLabels& labels);

// The student's snapshot for the current term, or none when the organisation
// has no such student. Unreadable collections are failures.
Result<std::optional<json::object>> build_fee_snapshot(const store::AppState& app, std::string_view org,
                                                       std::string_view student_id, double additional_payment,
                                                       const std::optional<std::string>& exclude_tx_id);

// The bare reply of the snapshot command: the snapshot, or null.
Result<json::value> fee_snapshot_reply(const store::AppState& app, const auth::SessionState& session,
                                       const std::string& org_id, const std::string& student_id,
                                       double additional_payment, const std::optional<std::string>& exclude_tx_id);
Result<json::object> get_student_term_fee_balance(const store::AppState& app, const auth::SessionState& session,
                                                  std::string_view student_id, double additional_payment);
Result<json::value> get_receipt_fee_info(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view student_id);
Result<json::array> list_students_with_balances(const store::AppState& app, const auth::SessionState& session,
                                                const std::optional<std::string>& org_id);

// "First Last" trimmed, none when empty.
std::optional<std::string> student_display_name(const json::value& student);

}  // namespace vk::school
