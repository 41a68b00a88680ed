/*
 * Adapts stored JSON records to the ledger's posting rules. Each wrapper takes an id, an amount
 * and the descriptive fields from one record and hands them to a posting function, whose Status
 * the non-payroll wrappers pass straight back. A missing or mistyped amount becomes 0 here and
 * still reaches the rule, so this layer rejects nothing.
 */
#include "accounting/record_postings.hpp"

#include <algorithm>

#include "accounting/values.hpp"
#include "accounting/posting.hpp"
#include "store/docs.hpp"

namespace vk::accounting {

// An `invoiceId` of "INV-7" beats an `_id` of "a1"; an `invoiceId` stored as a number is not a
// text, so "a1" is used.
std::string invoice_posting_id(const json::value& invoice) {
  if (auto id = text_member(invoice, "invoiceId")) return *id;
  return record_posting_id(invoice);
}

std::string record_posting_id(const json::value& record) { return store::doc_id(record).value_or(std::string()); }

// With gross 1000, zwNssaEmployer 45 and net 800 the cost is 1045 and is returned. A numeric
// employerCost, even 0, stops gross from being consulted.
double payroll_accrual_amount(const json::value& record) {
  const json::value* employer = json::find(record, "employerCost");
  double cost = employer && employer->is_number() ? number_or_zero(employer)
                                                  : member_number(record, "gross") + member_number(record, "zwNssaEmployer");
  double net = 0;
  // Presence decides, not type: a null `net` beside a `netPay` of 800 ends the search with 0.
  for (const char* key : {"net", "netPay", "amount"}) {
    if (const json::value* v = json::find(record, key)) {
      net = number_or_zero(v);
      break;
    }
  }
  return std::max(cost, net);
}

std::optional<std::string> payroll_employee_name(const json::value& record) {
  if (auto name = text_member(record, "employeeName")) return name;
  return text_member(record, "employeeId");
}

Status post_invoice_record(const store::AppState& app, std::string_view org_id, const json::value& invoice) {
  return post_invoice_issued(app, org_id, invoice_posting_id(invoice), member_number(invoice, "total"),
                             text_member(invoice, "customerName"));
}

Status post_payment_record(const store::AppState& app, std::string_view org_id, const json::value& payment) {
  return post_payment_received(app, org_id, record_posting_id(payment), member_number(payment, "amount"),
                               text_member(payment, "method"));
}

Status post_expense_record(const store::AppState& app, std::string_view org_id, const json::value& expense) {
  return post_expense_approved(app, org_id, record_posting_id(expense), member_number(expense, "amount"),
                               text_member(expense, "category"));
}

Status post_cashier_record(const store::AppState& app, std::string_view org_id, const json::value& transaction) {
  return post_cashier_transaction(app, org_id, record_posting_id(transaction),
                                  text_member(transaction, "type").value_or(std::string()),
                                  member_number(transaction, "amount"), text_member(transaction, "description"),
                                  takings_of(transaction));
}

// A total stored as the text "12.50" posts as 12.5 here, whereas the amounts read through
// member_number would count such a text as 0.
Status post_pos_order_record(const store::AppState& app, std::string_view org_id, const json::value& order) {
  return post_pos_sale(app, org_id, record_posting_id(order), decimal_as_f64(json::find(order, "total")),
                       takings_of(order));
}

void post_payroll_record(const store::AppState& app, std::string_view org_id, const json::value& record) {
  post_payroll_accrual(app, org_id, record_posting_id(record), payroll_accrual_amount(record),
                       payroll_employee_name(record));
}

}  // namespace vk::accounting
