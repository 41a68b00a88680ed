/*
 * Checks which accounts, amount, reference and memo a business event leaves in the journal. Some
 * cases call the rules with plain values, others hand over a JSON record from which id, amount and
 * account are read first; both end in entries read back from the store. The tables post into one
 * journal that grows by one entry per row, so rows need distinct ids. A rule can also return ok
 * and write nothing, which is why entries are counted besides checking the result.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/ledger_harness.hpp"
#include "accounting/posting.hpp"
#include "accounting/record_postings.hpp"

namespace vk::accounting {
namespace {

using testing::lines_of;
using testing::str;
using testing::text_of;
using testing::with_org;

class PostingRulesTest : public testing::LedgerTest {
 protected:
  // No command module is passed in: the rules are called as functions on l.app(), not through the
  // bridge.
  PostingRulesTest() : LedgerTest({}) {}

  // Reads the store again on each call, in stored order, so back() is the entry written last.
  json::array entries() { return l.docs(kJournalCollection); }
};

TEST_F(PostingRulesTest, EachRuleWritesItsTwoLinesReferenceAndMemo) {
  struct Case {
    // A closure, so that the same posting can run a second time at the end of the test under the
    // same reference.
    std::function<void()> post;
    const char* ref;
    const char* type;
    const char* memo;
    const char* lines;
  };
  const auto& app = l.app();
  const std::string& o = org;
  // A refund of -40 posts 40 with the sides swapped, while an expense of -30 keeps its sign.
  // Absent and empty text differ: the refund without text takes its type as memo and the expense
  // drops the dash, whereas empty text is kept. bank_transfer and check go to 1010, but
  // Bank_Transfer goes to 1000, as case matters here. A payment of 0 still makes an entry.
  std::vector<Case> cases{
      {[&] { (void)post_pos_sale(app, o, "ord1", 25); }, "pos:completed:ord1", "pos", "POS sale",
       "1000 25.0 / 4100 25.0"},
      {[&] { post_payroll_accrual(app, o, "pr1", 1545.5, std::string("Tendai")); }, "payroll:accrued:pr1", "payroll",
       "Payroll \u2014 Tendai", "5100 1545.5 / 2100 1545.5"},
      {[&] { post_payroll_accrual(app, o, "pr2", 10, std::nullopt); }, "payroll:accrued:pr2", "payroll", "Payroll",
       "5100 10.0 / 2100 10.0"},
      {[&] { (void)post_cashier_transaction(app, o, "t1", "refund", -40, std::nullopt); }, "cashier:refund:t1",
       "cashier", "refund", "4100 40.0 / 1000 40.0"},
      {[&] { (void)post_cashier_transaction(app, o, "t2", "deposit", 7.5, std::string("")); }, "cashier:deposit:t2",
       "cashier", "", "1000 7.5 / 4100 7.5"},
      {[&] { (void)post_expense_approved(app, o, "e1", -30, std::string("")); }, "expense:approved:e1", "expense",
       "Expense \u2014 ", "5000 -30.0 / 2000 -30.0"},
      {[&] { (void)post_expense_approved(app, o, "e2", 12.345, std::nullopt); }, "expense:approved:e2", "expense",
       "Expense", "5000 12.35 / 2000 12.35"},
      {[&] { (void)post_invoice_issued(app, o, "inv1", 100, std::string("Acme")); }, "invoice:issued:inv1", "invoice",
       "Invoice issued \u2014 Acme", "1100 100.0 / 4000 100.0"},
      {[&] { (void)post_payment_received(app, o, "p1", 50, std::string("bank_transfer")); }, "payment:completed:p1",
       "payment", "Payment received", "1010 50.0 / 1100 50.0"},
      {[&] { (void)post_payment_received(app, o, "p2", 50, std::string("check")); }, "payment:completed:p2", "payment",
       "Payment received", "1010 50.0 / 1100 50.0"},
      {[&] { (void)post_payment_received(app, o, "p3", 50, std::string("Bank_Transfer")); }, "payment:completed:p3",
       "payment", "Payment received", "1000 50.0 / 1100 50.0"},
      {[&] { (void)post_payment_received(app, o, "p4", 0, std::nullopt); }, "payment:completed:p4", "payment",
       "Payment received", "1000 0.0 / 1100 0.0"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    cases[i].post();
    json::array all = entries();
    // One new entry per row, which also makes back() the row's own entry.
    ASSERT_EQ(all.size(), i + 1) << cases[i].ref;
    const json::value& e = all.back();
    EXPECT_EQ(str(e, "sourceRef"), cases[i].ref);
    EXPECT_EQ(str(e, "sourceType"), cases[i].type);
    EXPECT_EQ(str(e, "memo"), cases[i].memo) << cases[i].ref;
    EXPECT_EQ(lines_of(e), cases[i].lines) << cases[i].ref;
    EXPECT_EQ(str(e.at("lines").get_array()[0], "accountName").empty(), false);
  }
  // Reposting any of them writes nothing.
  for (const auto& c : cases) c.post();
  EXPECT_EQ(entries().size(), cases.size());
}

// A zero amount, Sale with a capital and the unknown transfer are passed over with ok(), so
// success does not mean that an entry exists.
TEST_F(PostingRulesTest, TheCashierRulePostsOnlyKnownTypesWithAnAmount) {
  EXPECT_TRUE(post_cashier_transaction(l.app(), org, "a", "sale", 0, std::nullopt).ok());
  EXPECT_TRUE(post_cashier_transaction(l.app(), org, "b", "Sale", 10, std::nullopt).ok());
  EXPECT_TRUE(post_cashier_transaction(l.app(), org, "c", "transfer", 10, std::nullopt).ok());
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(post_cashier_transaction(l.app(), org, "d", "withdrawal", 10, std::nullopt).ok());
  ASSERT_EQ(entries().size(), 1u);
  EXPECT_EQ(lines_of(entries()[0]), "5000 10.0 / 1000 10.0");
  EXPECT_EQ(str(entries()[0], "sourceId"), "d");
}

TEST_F(PostingRulesTest, WithAutoPostingOffNothingIsPostedButTheOrganisationIsSeeded) {
  // The switch is read from the organisation's settings document. It stops the postings but not
  // the seeding, so the chart still gets its ten accounts.
  l.put(kSettingsCollection, with_org(R"([{"_id":"s","orgId":"{org}","autoPostFromOps":false}])", org));
  EXPECT_TRUE(post_pos_sale(l.app(), org, "ord1", 25).ok());
  post_payroll_accrual(l.app(), org, "pr1", 10, std::nullopt);
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(l.docs(kChartCollection).size(), 10u);
}

TEST_F(PostingRulesTest, ThePosSaleReportsAJournalItCannotWrite) {
  std::ofstream(l.root().db() / "journal_entries.json") << "garbage";
  // The sale hands its failure to the caller; the payroll accrual below just has to return.
  EXPECT_FALSE(post_pos_sale(l.app(), org, "ord1", 25).ok());
  post_payroll_accrual(l.app(), org, "pr1", 10, std::nullopt);  // dropped silently
}

TEST(RecordPostingIds, InvoicesUseATextInvoiceIdElseTheirId) {
  // A text invoiceId wins even when empty, which gives an empty id. A number or an $oid object
  // there is passed over for _id, while _id itself may be text or an $oid object.
  struct Case {
    const char* doc;
    const char* id;
  } cases[] = {{R"({"invoiceId":"INV-1","_id":"x"})", "INV-1"}, {R"({"invoiceId":5,"_id":"x"})", "x"},
               {R"({"invoiceId":"","_id":"x"})", ""},            {R"({"_id":{"$oid":"y"}})", "y"},
               {R"({"invoiceId":{"$oid":"z"},"_id":"x"})", "x"}, {R"({})", ""}};
  for (const auto& c : cases) EXPECT_EQ(invoice_posting_id(json::parse(c.doc).value()), c.id) << c.doc;
}

TEST(RecordPostingIds, PayrollAccruesTheLargerOfEmployerCostAndNet) {
  // The employer's cost is employerCost if that is a number, else gross plus zwNssaEmployer: 1000
  // + 45 = 1045 beats a netPay of 900 and loses to a net of 1200. Text does not count as a number,
  // so a gross of "1000" leaves netPay 900. In the fifth row the text net adds nothing and amount
  // 900 is not used in its place, leaving gross 500.
  struct Case {
    const char* doc;
    double amount;
  } cases[] = {{R"({"employerCost":1100,"net":800})", 1100},
               {R"({"gross":1000,"zwNssaEmployer":45,"net":1200})", 1200},
               {R"({"gross":1000,"zwNssaEmployer":45,"netPay":900})", 1045},
               {R"({"gross":"1000","netPay":900})", 900},
               {R"({"gross":500,"net":"800","amount":900})", 500},
               {R"({"employerCost":"9","gross":20,"amount":5})", 20},
               {R"({})", 0}};
  for (const auto& c : cases) EXPECT_EQ(payroll_accrual_amount(json::parse(c.doc).value()), c.amount) << c.doc;
  EXPECT_EQ(payroll_employee_name(json::parse(R"({"employeeName":"N","employeeId":"E"})").value()), "N");
  EXPECT_EQ(payroll_employee_name(json::parse(R"({"employeeName":5,"employeeId":"E"})").value()), "E");
  EXPECT_FALSE(payroll_employee_name(json::parse(R"({"employeeId":7})").value()));
}

// Cash stays on 1000 and every other taking lands in the bank, so that a
// drawer counted exactly matches the books; a withdrawal is money spent.
TEST_F(PostingRulesTest, TakingsThatAreNotCashGoToTheBankAndWithdrawalsAreExpenses) {
  // paymentMethod decides when present: t5 is paid by card and goes to 1010 in spite of its cash
  // category. Otherwise the category decides, by id in t1 or by name in t4, and a record with
  // neither counts as cash. Cash is matched without regard to case, so o4 stays on 1000. Refunds
  // and withdrawals post the magnitude, so -12.62 and 12.62 both debit 4100 with 12.62.
  struct Case {
    const char* record;
    bool sale;  // a till order, else a register entry
    const char* lines;
  } cases[] = {
      {R"({"_id":"o1","total":9.47,"paymentMethod":"cash"})", true, "1000 9.47 / 4100 9.47"},
      {R"({"_id":"o2","total":9.47,"paymentMethod":"card"})", true, "1010 9.47 / 4100 9.47"},
      {R"({"_id":"o3","total":9.47,"paymentMethod":"ecocash"})", true, "1010 9.47 / 4100 9.47"},
      {R"({"_id":"o4","total":9.47,"paymentMethod":"Cash"})", true, "1000 9.47 / 4100 9.47"},
      {R"({"_id":"o5","total":9.47})", true, "1000 9.47 / 4100 9.47"},
      {R"({"_id":"t1","type":"sale","amount":31.63,"accountCategoryId":"cash","accountCategory":"Cash"})", false,
       "1000 31.63 / 4100 31.63"},
      {R"({"_id":"t2","type":"sale","amount":31.63,"accountCategoryId":"bank","accountCategory":"Bank"})", false,
       "1010 31.63 / 4100 31.63"},
      {R"({"_id":"t3","type":"sale","amount":5,"accountCategoryId":"cat_1","accountCategory":"Mobile Money"})", false,
       "1010 5.0 / 4100 5.0"},
      {R"({"_id":"t4","type":"sale","amount":5,"accountCategory":"Cash"})", false, "1000 5.0 / 4100 5.0"},
      {R"({"_id":"t5","type":"sale","amount":5,"paymentMethod":"card","accountCategoryId":"cash"})", false,
       "1010 5.0 / 4100 5.0"},
      {R"({"_id":"t6","type":"sale","amount":5})", false, "1000 5.0 / 4100 5.0"},
      {R"({"_id":"t7","type":"refund","amount":-12.62,"accountCategoryId":"cash"})", false, "4100 12.62 / 1000 12.62"},
      {R"({"_id":"t8","type":"refund","amount":12.62,"accountCategoryId":"bank"})", false, "4100 12.62 / 1010 12.62"},
      {R"({"_id":"t9","type":"withdrawal","amount":18.25,"accountCategoryId":"cash"})", false,
       "5000 18.25 / 1000 18.25"},
      {R"({"_id":"tA","type":"withdrawal","amount":-18.25,"accountCategoryId":"bank"})", false,
       "5000 18.25 / 1010 18.25"},
      {R"({"_id":"tB","type":"deposit","amount":50,"accountCategoryId":"other"})", false, "1010 50.0 / 4100 50.0"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    json::value record = json::parse(cases[i].record).value();
    ASSERT_TRUE((cases[i].sale ? post_pos_order_record(l.app(), org, record) : post_cashier_record(l.app(), org, record))
                    .ok());
    json::array all = entries();
    // A repeated reference would return the older entry and leave the count one short, so new rows
    // need their own _id.
    ASSERT_EQ(all.size(), i + 1) << cases[i].record;
    EXPECT_EQ(lines_of(all.back()), cases[i].lines) << cases[i].record;
  }
}

TEST_F(PostingRulesTest, ACreditNoteTakesTheMoneyBackOutOfTheAccountTheSaleWentTo) {
  ASSERT_TRUE(post_pos_sale(l.app(), org, "cash", 12.76, Takings::Cash).ok());
  ASSERT_TRUE(post_pos_sale(l.app(), org, "card", 8.09, Takings::Bank).ok());
  // The refund is given the id alone, so amount and account have to come from the entry the sale
  // left, and the sale must be posted first. Its lines come back with the sides swapped: the card
  // sale takes 8.09 out of 1010.
  ASSERT_TRUE(post_pos_refund(l.app(), org, "cash").ok());
  ASSERT_TRUE(post_pos_refund(l.app(), org, "card").ok());
  json::array all = entries();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(lines_of(all[2]), "4100 12.76 / 1000 12.76");
  EXPECT_EQ(lines_of(all[3]), "4100 8.09 / 1010 8.09");
}

TEST_F(PostingRulesTest, ASaleRecordReadsANumericTextTotal) {
  // The total may be numeric text here, unlike the payroll amounts above, and without a
  // paymentMethod the 12.5 counts as cash.
  ASSERT_TRUE(post_pos_order_record(l.app(), org, json::parse(R"({"_id":"o1","total":"12.5"})").value()).ok());
  // There is no employeeName, so the memo falls back to the employeeId E7.
  post_payroll_record(l.app(), org, json::parse(R"({"_id":"r1","gross":100,"employeeId":"E7"})").value());
  ASSERT_EQ(entries().size(), 2u);
  EXPECT_EQ(lines_of(entries()[0]), "1000 12.5 / 4100 12.5");
  EXPECT_EQ(str(entries()[1], "memo"), "Payroll \u2014 E7");
}

}  // namespace
}  // namespace vk::accounting
