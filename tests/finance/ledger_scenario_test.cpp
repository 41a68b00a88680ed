// One organisation's money from invoice to statements through the commands,
// and a second organisation that can neither see nor change any of it.
#include <gtest/gtest.h>

#include "finance/books_fixture.hpp"
#include "accounting/posting.hpp"
#include "accounting/record_postings.hpp"
#include "finance/mirrors.hpp"

namespace vk::finance {
namespace {

using testing::str;
using testing::text_of;
using testing::with_org;

class LedgerScenario : public testing::BooksTest {
 protected:
  // Writes the trial balance as "code=balance" pairs in the order of its rows, and on each call
  // also checks that total debits equal total credits. The pairs are printed if they do not.
  std::string balances() {
    json::value rows = l.ok("accounting_get_trial_balance_cmd");
    double debits = 0, credits = 0;
    std::string out;
    for (const auto& r : rows.get_array()) {
      debits += r.at("debit").get_double();
      credits += r.at("credit").get_double();
      out += str(r, "code") + "=" + text_of(r.at("balance")) + " ";
    }
    EXPECT_DOUBLE_EQ(debits, credits) << out;
    return out;
  }

  // Leaves seven journal entries: the invoice, its payment, the expense, three cashier
  // transactions and the payroll accrual. The tests below count on that number, so a step added
  // here changes them too.
  void record_the_month() {
    json::value inv = l.ok("finance_create_invoice_cmd", R"({"data":{"customerName":"Acme","total":500,"status":"sent"}})");
    (void)l.ok("finance_create_payment_cmd", R"({"data":{"invoiceId":")" + str(inv, "_id") +
                                                 R"(","amount":500,"method":"bank_transfer","status":"completed"}})");
    // Created pending and then approved by an update; the 120 must reach the books once over the
    // two steps.
    json::value exp = l.ok("finance_create_expense_cmd", R"({"data":{"category":"Travel","amount":120,"status":"pending"}})");
    (void)l.ok("finance_update_expense_cmd", R"({"expenseId":")" + str(exp, "_id") + R"(","data":{"status":"approved"}})");
    for (const char* tx : {R"({"type":"sale","amount":80})", R"({"type":"sale","amount":20})",
                           R"({"type":"refund","amount":15,"description":"Damaged"})"})
      (void)l.ok("finance_create_cashier_transaction_cmd", std::string("{\"data\":") + tx + "}");
    // What the payroll module does after storing a record.
    l.put("payroll_records", with_org(R"([{"_id":"pr1","orgId":"{org}","gross":1000,"net":800,"employeeName":"Tendai",
                                          "payPeriod":"2025-03"}])",
                                      org));
    json::value record = l.docs("payroll_records")[0];
    // Storing the record with put does neither of these two steps. The sync gives it an expense
    // document, which the summaries read, and the accrual enters it in the books. A failed ASSERT
    // leaves this helper only, and the calling test would go on.
    ASSERT_TRUE(sync_payroll_record_expense(l.app(), org, record.get_object()).ok());
    accounting::post_payroll_accrual(l.app(), org, "pr1", accounting::payroll_accrual_amount(record),
                                     accounting::payroll_employee_name(record));
  }
};

TEST_F(LedgerScenario, FromInvoiceToStatementsReconciliationAndSummaries) {
  record_the_month();
  EXPECT_EQ(str(l.docs("invoices")[0], "status"), "paid");
  // Cash is 80 + 20 - 15 = 85, the same as cashier revenue in 4100. The invoice's 500 passed
  // through 1100, now back at zero, into 1010. Payroll stands at its gross of 1000, not the net
  // 800, in both 2100 and 5100.
  EXPECT_EQ(balances(), "1000=85.0 1010=500.0 1100=0.0 2000=120.0 2100=1000.0 4000=500.0 4100=85.0 5000=120.0 5100=1000.0 ");

  json::value s = l.ok("accounting_get_statements_cmd");
  // Revenue is 500 + 85 = 585 and expenses 120 + 1000 = 1120, a loss of 535.
  EXPECT_EQ(text_of(s.at("incomeStatement").at("revenue")) + " " + text_of(s.at("incomeStatement").at("expenses")) + " " +
                text_of(s.at("incomeStatement").at("netIncome")),
            "585.0 1120.0 -535.0");
  // The loss is carried into equity, so that assets of 585 equal liabilities of 1120 less 535.
  EXPECT_EQ(text_of(s.at("balanceSheet")), R"({"assets":585.0,"equity":-535.0,"liabilities":1120.0,"lines":[]})");

  // A cash surplus and a bank shortage.
  json::value r = l.ok("accounting_reconcile_cmd", with_org(R"({"orgId":"{org}","countedCash":100,"countedBank":480})", org));
  // Each difference is the count less the book balance: 100 - 85 = 15 and 480 - 500 = -20.
  EXPECT_EQ(text_of(r.at("cashDiff")) + " " + text_of(r.at("bankDiff")), "15.0 -20.0");
  // The balances now equal the counts. The surplus goes to 4200 as income, and the shortage raises
  // 5000 from 120 to 140.
  EXPECT_EQ(balances(),
            "1000=100.0 1010=480.0 1100=0.0 2000=120.0 2100=1000.0 4000=500.0 4100=85.0 4200=15.0 5000=140.0 5100=1000.0 ");
  // Measured against the adjusted 100, not the first 85, so counting 90 is a shortage of 10. It is
  // added to 5000 and not set off against the earlier surplus in 4200.
  json::value again = l.ok("accounting_reconcile_cmd", with_org(R"({"orgId":"{org}","countedCash":90,"countedBank":480})", org));
  EXPECT_EQ(text_of(again.at("cashDiff")) + " " + text_of(again.at("bankDiff")), "-10.0 0.0");
  EXPECT_EQ(balances(),
            "1000=90.0 1010=480.0 1100=0.0 2000=120.0 2100=1000.0 4000=500.0 4100=85.0 4200=15.0 5000=150.0 5100=1000.0 ");

  std::size_t entries = l.docs("journal_entries").size();
  // The backfill reports the seven records it covers, though each already has its entry and none
  // is added. The reconciliation entries are not part of that number.
  EXPECT_EQ(text_of(l.ok("accounting_backfill_cmd")), R"({"posted":7})");
  EXPECT_EQ(l.docs("journal_entries").size(), entries);

  json::value summary = l.ok("finance_get_financial_summary_cmd");
  // The summary still shows the month's 585 and 1120: the surplus of 15 and the shortages of 30
  // posted by the reconciliations do not enter it. Payables are zero here although account 2000
  // holds 120.
  EXPECT_EQ(text_of(summary.at("invoiceRevenue")) + " " + text_of(summary.at("cashierRevenue")) + " " +
                text_of(summary.at("totalRevenue")) + " " + text_of(summary.at("totalExpenses")) + " " +
                text_of(summary.at("netIncome")) + " " + text_of(summary.at("accountsReceivable")) + " " +
                text_of(summary.at("accountsPayable")),
            "500.0 85.0 585.0 1120.0 -535.0 0.0 0.0");
  json::value trends = l.ok("finance_get_finance_monthly_trends_cmd", R"({"input":{"months":2}})");
  // Months run oldest first, so the last of the two is the current one, where the records were
  // made; the payroll's pay period of 2025-03 does not move its 1000 out of it.
  EXPECT_EQ(text_of(trends.get_array()[1].at("revenue")) + " " + text_of(trends.get_array()[1].at("expenses")),
            "585.0 1120.0");
  EXPECT_EQ(text_of(trends.get_array()[0].at("revenue")), "0.0");

  json::value day = l.ok("finance_get_daily_cash_summary_cmd");
  // The day's cash comes from the cashier transactions, so it stays 85 after the drawer was
  // counted at 90.
  EXPECT_EQ(text_of(day.at("closingBalance")), "85.0");
  // Refunds are never money received: the mirrored payments net to the till's takings.
  double received = 0;
  json::value payments = l.ok("finance_get_payments_by_org_cmd");
  for (const auto& p : payments.get_array())
    if (str(p, "sourceType") == "cashier") received += p.at("amount").get_double();
  // The refund's mirror has to carry -15 for 80 + 20 - 15 to come out. These whole amounts are
  // exact as doubles, so a plain comparison is enough.
  EXPECT_EQ(received, 85.0);
}

// A day at the register: cash and card takings, a refund and charcoal bought
// out of the drawer. The drawer counted at its true cash posts nothing, and
// the withdrawal is an expense, not less revenue.
TEST_F(LedgerScenario, TheDrawerCountedAtItsCashPostsNothingAndAWithdrawalIsAnExpense) {
  // The account category decides between cash and bank. The withdrawal names it by id alone,
  // without the name the others carry.
  for (const char* tx : {R"({"type":"sale","amount":40,"accountCategoryId":"cash","accountCategory":"Cash"})",
                         R"({"type":"sale","amount":57.23,"accountCategoryId":"bank","accountCategory":"Bank"})",
                         R"({"type":"refund","amount":5,"accountCategoryId":"cash","accountCategory":"Cash"})",
                         R"({"type":"withdrawal","amount":18.25,"description":"Charcoal","accountCategoryId":"cash"})"})
    (void)l.ok("finance_create_cashier_transaction_cmd", std::string("{\"data\":") + tx + "}");
  // The order is posted to the books directly and never stored, so it appears in the balances but
  // not in the summary further down.
  ASSERT_TRUE(accounting::post_pos_order_record(
                  l.app(), org, json::parse(R"({"_id":"o1","total":9.47,"paymentMethod":"card"})").value())
                  .ok());
  // The drawer holds 40 - 5 - 18.25 = 16.75 and the bank 57.23 + 9.47 = 66.70. Revenue in 4100 is
  // 40 + 57.23 + 9.47 - 5 = 101.70; the withdrawal leaves it alone and stands in 5000.
  EXPECT_EQ(balances(), "1000=16.75 1010=66.7 4100=101.7 5000=18.25 ");

  std::size_t entries = l.docs("journal_entries").size();
  // The bank is not counted here, and the cash matches, so the number of entries must not move.
  json::value r = l.ok("accounting_reconcile_cmd", with_org(R"({"orgId":"{org}","countedCash":16.75})", org));
  EXPECT_EQ(text_of(r.at("cashDiff")), "0.0");
  EXPECT_EQ(l.docs("journal_entries").size(), entries);

  json::value summary = l.ok("finance_get_financial_summary_cmd");
  // 92.23 from the cashier's own sales and refund, without the order's 9.47. The withdrawal is
  // taken off once, as an expense, for a net of 73.98.
  EXPECT_DOUBLE_EQ(summary.at("cashierRevenue").get_double(), 40 + 57.23 - 5);
  EXPECT_DOUBLE_EQ(summary.at("totalExpenses").get_double(), 18.25);
  EXPECT_DOUBLE_EQ(summary.at("netIncome").get_double(), (40 + 57.23 - 5) - 18.25);
}

TEST_F(LedgerScenario, ASecondOrganisationNeverSeesOrChangesTheFirstOnesDocuments) {
  record_the_month();
  (void)l.ok("finance_create_budget_cmd", R"({"data":{"category":"Travel","amount":300}})");
  (void)l.ok("finance_update_finance_settings_cmd", R"({"settings":{"defaultCurrency":"ZWG"}})");
  // The ids are read while the first organisation's documents are the only ones, so that the
  // second can try real ones below.
  std::string invoice_id = str(l.docs("invoices")[0], "_id");
  std::string payment_id = str(l.docs("payments")[0], "_id");
  std::string expense_id = str(l.docs("expenses")[0], "_id");
  std::string budget_id = str(l.docs("budgets")[0], "_id");
  std::string a = org;
  // Joins the full text of the first organisation's documents in stored order, so a changed field,
  // a lost document or an added one makes the two snapshots differ.
  auto snapshot = [&] {
    std::string out;
    for (const char* c : {"invoices", "payments", "expenses", "budgets", "cashier_transactions", "journal_entries",
                          "finance_settings", "accounting_settings", "chart_of_accounts"})
      for (const auto& d : l.docs(c))
        if (str(d, "orgId") == a) out += text_of(d);
    return out;
  };
  std::string before = snapshot();

  // From here the commands run as the new organisation's user, until the first owner signs in
  // again.
  std::string b = l.sign_up("other@shop.test", "Other Shop", "Kim", "Ndlovu");
  ASSERT_NE(a, b);
  for (const char* list : {"finance_get_invoices_by_org_cmd", "finance_get_payments_by_org_cmd",
                           "finance_get_expenses_by_org_cmd", "finance_get_budgets_by_org_cmd",
                           "finance_get_cashier_transactions_cmd", "finance_get_budget_variance_cmd",
                           "accounting_get_trial_balance_cmd"}) {
    // Its own lists are empty, and naming the first organisation outright is refused instead of
    // answered with an empty list.
    EXPECT_EQ(l.call(list), R"({"success":true,"data":[]})") << list;
    std::string theirs = "{\"orgId\":\"" + a + "\"}";
    // The accounting commands word their refusal differently; rfind from position 0 tests for the
    // prefix.
    std::string refusal = std::string(list).rfind("accounting_", 0) == 0 ? "Forbidden" : "Cannot access another organization";
    EXPECT_EQ(l.fail(list, theirs), refusal) << list;
  }
  EXPECT_EQ(l.call("finance_get_invoice_cmd", "{\"invoiceId\":\"" + invoice_id + "\"}"), R"({"success":true,"data":null})");
  EXPECT_EQ(l.fail("finance_update_invoice_cmd", "{\"invoiceId\":\"" + invoice_id + "\",\"data\":{}}"), "Invoice not found");
  EXPECT_EQ(l.fail("finance_delete_invoice_cmd", "{\"invoiceId\":\"" + invoice_id + "\"}"), "Invoice not found");
  EXPECT_EQ(l.fail("finance_update_payment_cmd", "{\"paymentId\":\"" + payment_id + "\",\"data\":{}}"), "Payment not found");
  EXPECT_EQ(l.fail("finance_update_expense_cmd", "{\"expenseId\":\"" + expense_id + "\",\"data\":{}}"), "Expense not found");
  EXPECT_EQ(l.fail("finance_delete_expense_cmd", "{\"expenseId\":\"" + expense_id + "\"}"), "Expense not found");
  EXPECT_EQ(l.fail("finance_delete_budget_cmd", "{\"budgetId\":\"" + budget_id + "\"}"), "Budget not found");
  // The new organisation sees the default currency, not the ZWG the first one saved.
  EXPECT_EQ(str(l.ok("finance_get_finance_settings_cmd"), "defaultCurrency"), "USD");
  EXPECT_EQ(l.fail("accounting_reconcile_cmd", "{\"orgId\":\"" + a + "\",\"countedCash\":1,\"countedBank\":1}"), "Forbidden");
  EXPECT_EQ(l.fail("accounting_update_settings_cmd", "{\"orgId\":\"" + a + "\",\"patch\":{}}"), "Forbidden");
  // A payment of the second organisation against the first one's invoice settles nothing.
  (void)l.ok("finance_create_payment_cmd", R"({"data":{"invoiceId":")" + invoice_id + R"(","amount":1,"status":"completed"}})");
  (void)l.ok("finance_get_financial_summary_cmd");
  // One entry for its own payment of 1; a backfill reaching across organisations would report
  // more.
  EXPECT_EQ(text_of(l.ok("accounting_backfill_cmd")), R"({"posted":1})");

  l.sign_in("owner@books.test");
  // Also covers what the rejected calls, the stray payment and the second backfill might have
  // written on the way.
  EXPECT_EQ(snapshot(), before);
  // Only the second organisation's own documents were added.
  json::array payments = l.docs("payments");
  // The stray payment was stored last and belongs to its maker, so the first organisation lists
  // one payment fewer than the collection holds.
  EXPECT_EQ(str(payments.back(), "orgId"), b);
  EXPECT_EQ(l.ok("finance_get_payments_by_org_cmd").get_array().size(), payments.size() - 1);
  EXPECT_EQ(str(l.docs("invoices")[0], "status"), "paid");
  // Still the seven entries of the month, with a limit high enough not to hide an extra one.
  EXPECT_EQ(l.ok("accounting_get_journal_entries_cmd", R"({"limit":500})").get_array().size(), 7u);
}

}  // namespace
}  // namespace vk::finance
