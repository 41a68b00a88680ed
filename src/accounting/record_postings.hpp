// Posting a stored record through its rule, with the id and amount rules
// that the live paths and the backfill share, so that no event can be
// posted under two references. None of these checks the record's status.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

// `invoiceId` when it is a text (an empty one included), else the `_id` as
// an id text, else the empty text.
std::string invoice_posting_id(const json::value& invoice);
// The `_id` as an id text, else the empty text.
std::string record_posting_id(const json::value& record);

// Employer cost (`employerCost` when a number, else `gross` + `zwNssaEmployer`)
// or net (the first present of `net`, `netPay`, `amount`; 0 unless a number),
// whichever is larger.
double payroll_accrual_amount(const json::value& record);
// `employeeName` when a text, else `employeeId` when a text, else none.
std::optional<std::string> payroll_employee_name(const json::value& record);

Status post_invoice_record(const store::AppState& app, std::string_view org_id, const json::value& invoice);
Status post_payment_record(const store::AppState& app, std::string_view org_id, const json::value& payment);
Status post_expense_record(const store::AppState& app, std::string_view org_id, const json::value& expense);
Status post_cashier_record(const store::AppState& app, std::string_view org_id, const json::value& transaction);
// The total is read as a number or numeric text, as the sales mirror reads it.
Status post_pos_order_record(const store::AppState& app, std::string_view org_id, const json::value& order);
void post_payroll_record(const store::AppState& app, std::string_view org_id, const json::value& record);

}  // namespace vk::accounting
