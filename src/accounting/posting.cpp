/*
 * Turns sales, refunds, payroll, register entries, expenses, invoices and payments into journal
 * entries of two lines with equal amounts. Most rules only choose a source, two accounts and an
 * amount and hand them to post_rule, while pos_sale_entry returns its entry for the caller to
 * store. The source reference, a prefix plus the record's id, ties the rules together: refunds and
 * payroll adjustments search the journal by it to learn what was posted before. A sale must
 * therefore be in the journal before its refund can post anything.
 */
#include "accounting/posting.hpp"

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/values.hpp"
#include "core/unicode.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"

namespace vk::accounting {

namespace {

// Both texts point at literals, so an Account can be passed and reassigned by value. The name is
// written into the journal line next to the code.
struct Account {
  const char* code;
  const char* name;
};

constexpr Account kCash{"1000", "Cash on hand"};
constexpr Account kBank{"1010", "Bank"};
constexpr Account kReceivable{"1100", "Accounts receivable"};
constexpr Account kPayable{"2000", "Accounts payable"};
constexpr Account kPayrollPayable{"2100", "Payroll payable"};
constexpr Account kSales{"4000", "Sales revenue"};
constexpr Account kPosRevenue{"4100", "POS & cashier revenue"};
constexpr Account kOperating{"5000", "Operating expenses"};
constexpr Account kPayrollExpense{"5100", "Payroll expense"};

// One rule's entry: the switch first, then two lines of the same amount,
// debit first.
Status post_rule(const store::AppState& app, std::string_view org_id, EntrySource source, Account debit,
                 Account credit, double amount) {
  if (!auto_post_enabled(app, org_id)) return {};
  json::array lines{journal_line(debit.code, debit.name, amount, 0), journal_line(credit.code, credit.name, 0, amount)};
  auto posted = post_journal_entry_seeded(app, org_id, source, std::move(lines));
  if (!posted) return std::move(posted).take_error();
  return {};
}

std::string joined(std::string_view a, std::string_view b) {
  std::string out(a);
  out += b;
  return out;
}

// Only an absent detail leaves the base bare: "Expense" with "Travel" gives "Expense — Travel",
// and a present but empty detail still gets the dash.
std::string memo_with(std::string_view base, const std::optional<std::string>& detail) {
  if (!detail) return std::string(base);
  return joined(base, " \u2014 ") + *detail;
}

// The one place that builds a sale's reference. Posting, preparing and refunding a sale all call
// it, and a refund finds its sale only while they agree on this text.
EntrySource pos_sale_source(std::string_view order_id) {
  return {joined("pos:completed:", order_id), "pos", std::string(order_id), "POS sale"};
}

Account drawer(Takings takings) { return takings == Takings::Cash ? kCash : kBank; }

// The trimmed text of the member, none when it is absent, not a text or blank.
std::optional<std::string> named(const json::value& record, std::string_view key) {
  const auto* text = json::find_string(record, key);
  if (!text) return std::nullopt;
  std::string t = unicode::trim(std::string_view(*text));
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace

Takings takings_of(const json::value& record) {
  // The first key that holds a non-blank text decides and the later ones are not looked at:
  // `paymentMethod` "card" with `accountCategory` "cash" gives Bank. Trimming and lowering make "
  // CASH " count as cash.
  for (auto key : {"paymentMethod", "accountCategoryId", "accountCategory"})
    if (auto word = named(record, key)) return unicode::ascii_lower(*word) == "cash" ? Takings::Cash : Takings::Bank;
  return Takings::Cash;
}

double pos_order_total(const json::object& order) { return decimal_as_f64(order.if_contains("total")); }

Result<std::optional<json::object>> pos_sale_entry(const store::AppState& app, std::string_view org_id,
                                                   std::string_view order_id, double total, Takings takings,
                                                   const json::array& journal) {
  if (!auto_post_enabled(app, org_id)) return std::optional<json::object>();
  EntrySource source = pos_sale_source(order_id);
  // The search runs over the journal the caller passed in, so a sale already added to that array
  // counts as posted even before it is stored. An empty optional here means nothing to add, not a
  // failure.
  if (find_entry_by_source({app, kJournalCollection, journal}, org_id, source.sourceRef))
    return std::optional<json::object>();
  const Account debit = drawer(takings);
  json::array lines{journal_line(debit.code, debit.name, total, 0),
                    journal_line(kPosRevenue.code, kPosRevenue.name, 0, total)};
  return std::optional<json::object>(new_journal_entry(org_id, source, std::move(lines)));
}

Status post_pos_sale(const store::AppState& app, std::string_view org_id, std::string_view order_id, double total,
                     Takings takings) {
  return post_rule(app, org_id, pos_sale_source(order_id), drawer(takings), kPosRevenue, total);
}

Status post_pos_refund(const store::AppState& app, std::string_view org_id, std::string_view order_id) {
  auto journal = store::read_docs_shared(app, kJournalCollection);
  if (!journal) return std::move(journal).take_error();
  const json::value* sale =
      find_entry_by_source({app, kJournalCollection, **journal}, org_id, pos_sale_source(order_id).sourceRef);
  // A sale that never reached the ledger has nothing to reverse, so the refund succeeds without an
  // entry.
  if (!sale) return {};
  // The money goes back out of the account the sale brought it into.
  double posted = 0;
  // Account and amount are read from the sale's own lines, not from the order, so a later change
  // to the order cannot unbalance the reversal. A sale with 25 debited to 1010 gives paid_into
  // Bank and posted 25, and the refund debits 4100 and credits 1010 with 25.
  Account paid_into = kCash;
  if (const json::value* lines = json::find(*sale, "lines"); lines && lines->is_array())
    for (const auto& line : lines->get_array())
      for (Account account : {kCash, kBank})
        if (store::member_text_equals(line, "accountCode", account.code)) {
          double debit = member_number(line, "debit");
          // Only a line with a debit picks the account; a zero line on the other one must not
          // redirect the refund.
          if (debit != 0) paid_into = account;
          posted += debit;
        }
  // `sale` points into this snapshot and must not be used from here on; the two values needed
  // later are already copied out.
  journal->reset();
  if (posted == 0 || !auto_post_enabled(app, org_id)) return {};
  return post_rule(app, org_id,
                   {joined("pos:refunded:", order_id), "pos", std::string(order_id), "POS credit note"}, kPosRevenue,
                   paid_into, round_cents(posted));
}

PayrollPosted payroll_posted(const json::array& journal, std::string_view org_id, std::string_view record_id) {
  PayrollPosted out;
  const std::string accrual = joined("payroll:accrued:", record_id);
  // The closing colon keeps ids apart: without it, record "1" would also match
  // "payroll:adjusted:12:1", which belongs to record "12".
  const std::string adjusted = joined("payroll:adjusted:", record_id) + ":";
  for (const auto& entry : journal) {
    if (!store::doc_in_org(entry, org_id)) continue;
    const auto* ref = json::find_string(entry, "sourceRef");
    if (!ref) continue;
    std::string_view r(*ref);
    bool is_accrual = r == accrual;
    if (!is_accrual && r.substr(0, adjusted.size()) != adjusted) continue;
    out.accrued = out.accrued || is_accrual;
    // The accrual is counted as well as the adjustments, and post_payroll_adjustment uses this
    // count to number its next reference.
    ++out.entries;
    // Debits add and credits subtract: an accrual of 1000 followed by an adjustment crediting 5100
    // with 200 nets to 800. Lines on other accounts, such as the payable side, are skipped, since
    // they would cancel the sum.
    if (const json::value* lines = json::find(entry, "lines"); lines && lines->is_array())
      for (const auto& line : lines->get_array())
        if (store::member_text_equals(line, "accountCode", kPayrollExpense.code))
          out.amount += member_number(line, "debit") - member_number(line, "credit");
  }
  return out;
}

// Compares the wanted amount with the ledger's net and posts only the gap. After an accrual of
// 1000, a call with 1200 posts 200 as ":1", debiting 5100; a further call with 900 finds 1200 in
// two entries and posts 300 as ":2", debiting 2100.
void post_payroll_adjustment(const store::AppState& app, std::string_view org_id, std::string_view record_id,
                             double amount, const std::optional<std::string>& employee_name) {
  if (!auto_post_enabled(app, org_id)) return;
  auto journal = store::read_docs_shared(app, kJournalCollection);
  if (!journal) return;
  PayrollPosted posted = payroll_posted(**journal, org_id, record_id);
  journal->reset();
  // Without an accrual there is no base to adjust, even if adjustment entries exist. An amount of
  // zero or less then posts nothing.
  if (!posted.accrued) {
    if (amount > 0) post_payroll_accrual(app, org_id, record_id, amount, employee_name);
    return;
  }
  // Rounding comes before the test for zero, so the tiny remainders of summing doubles do not
  // become an entry of their own.
  double change = round_cents(amount - posted.amount);
  if (change == 0) return;
  // The number makes each adjustment's reference new. A fixed reference would be taken after the
  // first one, and later changes would write nothing.
  EntrySource source{joined("payroll:adjusted:", record_id) + ":" + std::to_string(posted.entries), "payroll",
                     std::string(record_id), memo_with("Payroll adjustment", employee_name)};
  // A fall swaps the two accounts instead of posting a negative amount, so both lines stay
  // positive.
  bool rise = change > 0;
  (void)post_rule(app, org_id, std::move(source), rise ? kPayrollExpense : kPayrollPayable,
                  rise ? kPayrollPayable : kPayrollExpense, rise ? change : -change);
}

void post_payroll_accrual(const store::AppState& app, std::string_view org_id, std::string_view record_id,
                          double amount, const std::optional<std::string>& employee_name) {
  (void)post_rule(app, org_id,
                  {joined("payroll:accrued:", record_id), "payroll", std::string(record_id),
                   memo_with("Payroll", employee_name)},
                  kPayrollExpense, kPayrollPayable, amount);
}

Status post_cashier_transaction(const store::AppState& app, std::string_view org_id, std::string_view transaction_id,
                                std::string_view type, double amount, const std::optional<std::string>& description,
                                Takings takings) {
  if (!auto_post_enabled(app, org_id)) return {};
  // The type alone gives the direction of the money. A type outside these four sets neither flag
  // and ends in success with no entry.
  bool in = type == "sale" || type == "deposit";
  bool out = type == "refund" || type == "withdrawal";
  if (amount == 0 || (!in && !out)) return {};
  // The type is part of the reference, so one transaction id under two types makes two separate
  // entries.
  std::string ref = joined("cashier:", type) + ":" + std::string(transaction_id);
  EntrySource source{ref, "cashier", std::string(transaction_id), description ? *description : std::string(type)};
  // The sign is dropped because the type already carries the direction: a refund stored as -50 and
  // one stored as 50 both post 50.
  double magnitude = amount < 0 ? -amount : amount;
  const Account till = drawer(takings);
  // A refund gives takings back; a withdrawal is money spent.
  const Account out_to = type == "withdrawal" ? kOperating : kPosRevenue;
  json::array lines = in ? json::array{journal_line(till.code, till.name, magnitude, 0),
                                       journal_line(kPosRevenue.code, kPosRevenue.name, 0, magnitude)}
                         : json::array{journal_line(out_to.code, out_to.name, magnitude, 0),
                                       journal_line(till.code, till.name, 0, magnitude)};
  auto posted = post_journal_entry_seeded(app, org_id, source, std::move(lines));
  if (!posted) return std::move(posted).take_error();
  return {};
}

// Approval records the expense as owed, so no cash or bank account moves here.
Status post_expense_approved(const store::AppState& app, std::string_view org_id, std::string_view expense_id,
                             double amount, const std::optional<std::string>& category) {
  return post_rule(app, org_id,
                   {joined("expense:approved:", expense_id), "expense", std::string(expense_id),
                    memo_with("Expense", category)},
                   kOperating, kPayable, amount);
}

Status post_invoice_issued(const store::AppState& app, std::string_view org_id, std::string_view invoice_id,
                           double total, const std::optional<std::string>& customer_name) {
  return post_rule(app, org_id,
                   {joined("invoice:issued:", invoice_id), "invoice", std::string(invoice_id),
                    memo_with("Invoice issued", customer_name)},
                   kReceivable, kSales, total);
}

// Credits the receivable that post_invoice_issued debits: an invoice of 200 and a payment of 200
// together bring account 1100 back to where it was.
Status post_payment_received(const store::AppState& app, std::string_view org_id, std::string_view payment_id,
                             double amount, const std::optional<std::string>& method) {
  bool bank = method && (*method == "check" || *method == "bank_transfer");
  return post_rule(app, org_id,
                   {joined("payment:completed:", payment_id), "payment", std::string(payment_id), "Payment received"},
                   bank ? kBank : kCash, kReceivable, amount);
}

}  // namespace vk::accounting
