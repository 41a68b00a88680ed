// Finance mirrors of other modules' records: a completed sale becomes one
// payment, a payroll record one approved expense, each at most once (found by
// its source reference).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/docs.hpp"
#include "store/paths.hpp"

namespace vk::finance {

// Mirrors a completed order into the organisation's payments once
// ("pos:{_id}"); nothing for other statuses, no id, or a total of 0 or less.
Status sync_pos_order_payment(const store::AppState& app, std::string_view org_id, const json::object& order);

// The payment sync_pos_order_payment would add (with its new `_id`,
// `orgId` and `createdAt`), judged against the payments documents given; not
// written. None when it would add nothing.
Result<std::optional<json::object>> pos_order_payment(std::string_view org_id, const json::object& order,
                                                      const store::SharedDocs& payments);

// The negative payment of a refunded order: the sale's payment ("pos:{_id}")
// taken back under "pos:refunded:{_id}", once. None for another status, or
// when the sale has no payment or is taken back already.
Result<std::optional<json::object>> pos_refund_payment(std::string_view org_id, const json::object& order,
                                                       const store::SharedDocs& payments);

// Mirrors a payroll record into the organisation's expenses once
// ("payroll:{_id}"); "Payroll record id missing" without an id.
Status sync_payroll_record_expense(const store::AppState& app, std::string_view org_id, const json::object& record);

// Mirrors a cashier transaction of type "sale", "deposit", "refund" or
// "withdrawal" with a non-zero amount into payments once ("cashier:{_id}");
// money out of the till (refund, withdrawal) becomes a negative amount.
// "Cashier transaction id missing" without an id.
Status sync_cashier_transaction_payment(const store::AppState& app, std::string_view org_id,
                                        const json::object& transaction);

// The payment sync_cashier_transaction_payment would add, judged against the
// payments documents given; not written. None when it would add nothing.
Result<std::optional<json::object>> cashier_transaction_payment(std::string_view org_id,
                                                                const json::object& transaction,
                                                                const store::SharedDocs& payments);

// The expense sync_payroll_record_expense would add, judged against the
// expenses documents given; not written. None when it would add nothing.
Result<std::optional<json::object>> payroll_record_expense(std::string_view org_id, const json::object& record,
                                                           const store::SharedDocs& expenses);

// The payroll record's expense after an edit: its mirror with the amount,
// description and notes of the record as it is now (none when nothing of
// them changed), or a new mirror when it has none yet.
Result<std::optional<json::object>> payroll_record_expense_followed(std::string_view org_id,
                                                                    const json::object& record,
                                                                    const store::SharedDocs& expenses);

// Mirrors every payroll record of the organisation (a record that fails is
// written to standard error), then re-dates payroll expenses that carry no
// date from 2000 on. Fails only when payroll records or expenses cannot be read.
Status sync_all_payroll_expenses(const store::AppState& app, std::string_view org_id);
// The same as a catch-up (finance/catch_up.hpp): over the payroll records
// and expenses put since its last run for the organisation in this process,
// every one at its first.
Status catch_up_payroll_expenses(const store::AppState& app, std::string_view org_id);

// "card" -> "credit_card"; "check", "bank_transfer" -> "bank_transfer"; else "cash".
std::string normalize_pos_payment_method(const std::optional<std::string>& method);

// Writes "{prefix}{error}\n" to standard error: the line of a mirror that
// must not fail its caller.
void report_sync_failure(std::string_view prefix, const Status& status);

}  // namespace vk::finance
