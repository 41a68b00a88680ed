// Figures too large to be amounts are refused by every money path, before
// anything is stored or posted, so that no sum or summary of the books is
// ever written as null.
#include <gtest/gtest.h>

#include "finance/books_fixture.hpp"

namespace vk::testing {
namespace {

class Amounts : public BooksTest {};

// Each refused call must leave its own collection and the journal empty, so these checks have to
// run before the two accepted sales further down, which do store and post.
TEST_F(Amounts, AFigureTooLargeIsRefusedAndNothingIsStored) {
  struct Case {
    const char* command;
    const char* body;
    const char* collection;
  };
  // The cases reach the limit by different routes: 1.7e308 is finite alone but two of them
  // overflow a double, -1e16 shows that a negative figure is measured by its size, and the invoice
  // with items gives no total, so 1e300 * 1e300 becomes infinite only when it is multiplied out.
  const Case cases[] = {
      {"finance_create_cashier_transaction_cmd", R"({"data":{"type":"sale","amount":1.7e308}})",
       "cashier_transactions"},
      {"finance_create_cashier_transaction_cmd", R"({"data":{"type":"deposit","amount":-1e16}})",
       "cashier_transactions"},
      {"finance_create_invoice_cmd", R"({"data":{"status":"paid","total":1.7e308}})", "invoices"},
      {"finance_create_invoice_cmd", R"({"data":{"items":[{"quantity":1e300,"unitPrice":1e300}]}})", "invoices"},
      {"finance_create_payment_cmd", R"({"data":{"status":"completed","amount":9007199254740993000}})", "payments"},
      {"finance_create_expense_cmd", R"({"data":{"status":"approved","amount":1.7e308}})", "expenses"},
      {"finance_create_budget_cmd", R"({"data":{"amount":1.7e308}})", "budgets"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(l.fail(c.command, c.body), "Amount is too large") << c.body;
    EXPECT_TRUE(l.docs(c.collection).empty()) << c.body;
  }
  EXPECT_TRUE(l.docs("journal_entries").empty());
  // The largest amount taken, twice, still sums to finite books.
  for (int i = 0; i < 2; ++i)
    l.ok("finance_create_cashier_transaction_cmd", R"({"data":{"type":"sale","amount":1e15}})");
  json::value rows = l.ok("accounting_get_trial_balance_cmd");
  ASSERT_TRUE(rows.is_array());
  for (const auto& row : rows.get_array()) EXPECT_TRUE(row.at("balance").is_number()) << text_of(row);
  json::value summary = l.ok("finance_get_daily_cash_summary_cmd");
  // 1e15 + 1e15 = 2e15 stays below 2^53, about 9e15, so a double holds the sum exactly and the
  // text can be compared digit for digit.
  EXPECT_EQ(text_of(summary.at("sales")), "2000000000000000.0");
}

TEST_F(Amounts, AnUpdateWithAFigureTooLargeChangesNothing) {
  json::value invoice = l.ok("finance_create_invoice_cmd", R"({"data":{"total":10}})");
  // The whole collection is kept as text, so a refused update that altered even one field would
  // show in the comparison below.
  const std::string before = text_of(json::value(l.docs("invoices")));
  EXPECT_EQ(l.fail("finance_update_invoice_cmd", R"({"invoiceId":")" + str(invoice, "_id") +
                                                     R"(","data":{"total":1.7e308}})"),
            "Amount is too large");
  EXPECT_EQ(text_of(json::value(l.docs("invoices"))), before);
}

}  // namespace
}  // namespace vk::testing
