// Ledger postings made by other modules' events. Each posts one balanced
// journal entry per source reference; a reference the organisation already
// has, or automatic posting switched off, writes nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::accounting {

// Where the money of a sale or of a register entry lands: cash stays in the
// drawer (1000 Cash on hand); a card, a mobile-money transfer or any other
// payment that is not cash goes to 1010 Bank, so that counting the drawer
// finds only the cash the books say it holds.
enum class Takings { Cash, Bank };

// Read from the record: its `paymentMethod` when that is a non-empty text
// (cash only for "cash", in any letter case), else the register's account
// category (`accountCategoryId`, else `accountCategory`: cash only for
// "cash"); a record that names neither is cash.
Takings takings_of(const json::value& record);

// Debit 1000 Cash on hand (1010 Bank for takings that are not cash), credit
// 4100 POS & cashier revenue; source "pos:completed:{orderId}", memo "POS sale".
Status post_pos_sale(const store::AppState& app, std::string_view org_id, std::string_view order_id, double total,
                     Takings takings = Takings::Cash);

// The entry post_pos_sale would add to the journal documents given, not
// written: none when automatic posting is off or the organisation's journal
// has the sale's reference already.
Result<std::optional<json::object>> pos_sale_entry(const store::AppState& app, std::string_view org_id,
                                                   std::string_view order_id, double total, Takings takings,
                                                   const json::array& journal);

// The total a completed sale posts at: its `total` as a number or a decimal
// text (the rule the payment mirror reads it by), else 0.
double pos_order_total(const json::object& order);

// The reversal of a refunded sale: debit 4100, credit the account the sale
// was debited to (1000 or 1010) at the amount it was posted at; source "pos:refunded:{orderId}", memo "POS credit
// note". Nothing when the sale was never posted or is reversed already.
Status post_pos_refund(const store::AppState& app, std::string_view org_id, std::string_view order_id);

// Debit 5100 Payroll expense, credit 2100 Payroll payable;
// source "payroll:accrued:{recordId}". Failures are dropped.
void post_payroll_accrual(const store::AppState& app, std::string_view org_id, std::string_view record_id,
                          double amount, const std::optional<std::string>& employee_name);

// What the ledger holds for a payroll record: the net of 5100 over its
// accrual and adjustments, and how many of those entries there are.
struct PayrollPosted {
  double amount = 0;
  std::size_t entries = 0;
  bool accrued = false;
};
PayrollPosted payroll_posted(const json::array& journal, std::string_view org_id, std::string_view record_id);

// Brings the ledger to `amount` for a record already accrued: the
// difference as an entry of its own ("payroll:adjusted:{recordId}:{n}",
// debit 5100 and credit 2100 for a rise, the other way round for a fall).
// A record never accrued is accrued at `amount`. Failures are dropped.
void post_payroll_adjustment(const store::AppState& app, std::string_view org_id, std::string_view record_id,
                             double amount, const std::optional<std::string>& employee_name);

// The finance records' rules. Each reports a failed posting in its status;
// the live callers go on whatever it says.

// Only for an amount other than 0 and the types "sale", "deposit" (debit
// the drawer's account, credit 4100), "refund" (debit 4100: the takings
// given back) and "withdrawal" (debit 5000 Operating expenses: money spent),
// each of the last two crediting the drawer's account; the drawer's account
// is 1000 Cash on hand, or 1010 Bank for takings that are not cash. At the
// absolute amount; source "cashier:{type}:{transactionId}", memo the
// description when given, else the type.
Status post_cashier_transaction(const store::AppState& app, std::string_view org_id, std::string_view transaction_id,
                                std::string_view type, double amount, const std::optional<std::string>& description,
                                Takings takings = Takings::Cash);

// Debit 5000 Operating expenses, credit 2000 Accounts payable;
// source "expense:approved:{expenseId}", memo "Expense — {category}" or "Expense".
Status post_expense_approved(const store::AppState& app, std::string_view org_id, std::string_view expense_id,
                             double amount, const std::optional<std::string>& category);

// Debit 1100 Accounts receivable, credit 4000 Sales revenue; source
// "invoice:issued:{invoiceId}", memo "Invoice issued — {customer}" or "Invoice issued".
Status post_invoice_issued(const store::AppState& app, std::string_view org_id, std::string_view invoice_id,
                           double total, const std::optional<std::string>& customer_name);

// Debit 1010 Bank for exactly "check" or "bank_transfer", else 1000 Cash on
// hand; credit 1100; source "payment:completed:{paymentId}", memo "Payment received".
Status post_payment_received(const store::AppState& app, std::string_view org_id, std::string_view payment_id,
                             double amount, const std::optional<std::string>& method);

}  // namespace vk::accounting
