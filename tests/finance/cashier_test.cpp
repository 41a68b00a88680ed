/*
 * Tests the cashier's side of the books: a transaction is stored, posted to the journal and copied
 * to the payments, then read back through lists and the daily summary. Finance settings and the
 * payment list, which pulls in POS orders and cashier transactions, are tested here too. Commands
 * go through the shared bridge; documents are seeded with l.put and read with l.docs, and some
 * tests overwrite a stored file with garbage to see which failures stop a command and which are
 * only written to standard error.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "finance/books_fixture.hpp"

namespace vk::finance {
namespace {

using testing::ids;
using testing::str;
using testing::text_of;
using testing::with_org;

class CashierTest : public testing::BooksTest {
 protected:
  // The text is spliced into the request unquoted, so it must itself be valid JSON.
  json::value create(const std::string& data) {
    return l.ok("finance_create_cashier_transaction_cmd", "{\"data\":" + data + "}");
  }
};

TEST_F(CashierTest, ATransactionIsStampedPostedAndMirrored) {
  // Without a type or amount the transaction is still stored and stamped, but there is nothing to
  // post or to copy to the payments.
  json::value empty = create("{}");
  EXPECT_EQ(empty.get_object().size(), 5u);
  EXPECT_EQ(str(empty, "cashierName"), "Ada Lovelace");
  EXPECT_EQ(str(empty, "cashierId"), l.user_id());
  EXPECT_TRUE(l.docs("journal_entries").empty());
  EXPECT_TRUE(l.docs("payments").empty());

  // Owner, cashier, id and creation time come from the session and the command, whatever the body
  // says. Unknown fields such as custom are kept, but sourceRef is dropped; "pos:1" has the form
  // that payments made from POS orders carry.
  json::value sale = create(R"({"type":"sale","amount":40,"description":"Books","orgId":"other","cashierId":"x",
                                "cashierName":"x","_id":"x","createdAt":"x","custom":[1],"sourceRef":"pos:1"})");
  EXPECT_EQ(str(sale, "orgId") + str(sale, "cashierName"), org + "Ada Lovelace");
  EXPECT_EQ(text_of(sale.at("custom")), "[1]");
  EXPECT_FALSE(sale.get_object().contains("sourceRef"));
  json::value refund = create(R"({"type":"refund","amount":-15})");
  // The transaction keeps the sign it was given, while its posting and payment follow their own
  // rules below.
  EXPECT_EQ(text_of(refund.at("amount")), "-15");

  json::array entries = l.docs("journal_entries");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(str(entries[0], "sourceRef"), "cashier:sale:" + str(sale, "_id"));
  EXPECT_EQ(str(entries[0], "memo"), "Books");
  // Account code and debit are joined without a space: account 4100 is debited 15.0, a positive
  // figure although the refund was entered as -15.
  EXPECT_EQ(str(entries[1].at("lines").get_array()[0], "accountCode") +
                text_of(entries[1].at("lines").get_array()[0].at("debit")),
            "410015.0");
  json::array payments = l.docs("payments");
  ASSERT_EQ(payments.size(), 2u);
  // Money paid out is negative among the payments.
  EXPECT_EQ(text_of(payments[0].at("amount")) + " " + text_of(payments[1].at("amount")), "40.0 -15.0");
  EXPECT_EQ(str(payments[1], "receivedBy"), "Ada Lovelace");
  // The payment takes the transaction's own time, so both fall on the same day.
  EXPECT_EQ(str(payments[1], "createdAt"), str(refund, "createdAt"));

  for (const char* data : {"[]", "\"x\"", "3", "null"})
    EXPECT_EQ(l.fail("finance_create_cashier_transaction_cmd", std::string("{\"data\":") + data + "}"),
              "Invalid transaction payload");
}

// Money is kept at cents: the transaction, its payment and its posting
// carry one amount.
TEST_F(CashierTest, AmountsAreWrittenAtCents) {
  json::value refund = create(R"({"type":"refund","amount":3.8115})");
  json::value sale = create(R"({"type":"sale","amount":12.346})");
  // 3.8115 is rounded down to 3.81 and 12.346 up to 12.35, already in the answer of the create
  // call.
  EXPECT_EQ(text_of(refund.at("amount")) + " " + text_of(sale.at("amount")), "3.81 12.35");
  std::string amounts;
  for (const auto& p : l.docs("payments")) amounts += text_of(p.at("amount")) + " ";
  for (const auto& e : l.docs("journal_entries")) amounts += text_of(e.at("lines").get_array()[0].at("debit")) + " ";
  // First the two payments, then the first debit of each journal entry. The refund was entered as
  // a positive amount, yet its payment is negative, so the sign there comes from the type.
  EXPECT_EQ(amounts, "-3.81 12.35 3.81 12.35 ");
}

TEST_F(CashierTest, AFailedMirrorLeavesTheTransactionStoredAndIsWrittenToStandardError) {
  // Only the payments file is spoilt. The copy to the payments fails, but the sale must already be
  // stored and posted, and the call still succeeds.
  std::ofstream(l.root().db() / "payments.transactions.json") << "garbage";
  ::testing::internal::CaptureStderr();
  json::value sale = create(R"({"type":"sale","amount":5})");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("[finance] cashier payment sync failed: ", 0), 0u) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_EQ(l.docs("cashier_transactions").size(), 1u);
  EXPECT_EQ(l.docs("journal_entries").size(), 1u);
}

TEST_F(CashierTest, TheListFiltersByCashierAndDayAndNeverShowsOtherOrOwnerlessDocuments) {
  // "m3" is owned through companyId and names no cashier, "m2" holds its cashier as an object id,
  // and "untimed" has a number for its creation time.
  l.put("cashier_transactions", with_org(R"([
    {"_id":"feb","orgId":"{org}","cashierId":"u1","createdAt":"2025-02-28T23:59:59.000Z"},
    {"_id":"m1","orgId":"{org}","cashierId":"u1","createdAt":"2025-03-01T00:00:00.000Z"},
    {"_id":"m2","orgId":"{org}","cashierId":{"$oid":"u2"},"createdAt":"2025-03-15T08:00:00.000Z"},
    {"_id":"m3","companyId":"{org}","createdAt":"2025-03-31T23:59:59.000Z"},
    {"_id":"apr","orgId":"{org}","cashierId":"u1","createdAt":"2025-04-01T00:00:00.000Z"},
    {"_id":"untimed","orgId":"{org}","cashierId":"u1","createdAt":7},
    {"_id":"ownerless","cashierId":"u1","createdAt":"2025-03-02T00:00:00.000Z"},
    {"_id":"theirs","orgId":"other","createdAt":"2025-03-02T00:00:00.000Z"}])",
                                         org));
  // Newest first, with "untimed" last; the document without an owner and the other organisation's
  // are left out.
  EXPECT_EQ(ids(l.ok("finance_get_cashier_transactions_cmd")), "apr m3 m2 m1 feb untimed ");
  // Blanks around a day are ignored, and the end day counts in full: "m3" at 23:59:59 is in, "apr"
  // at the next midnight is out. A document without a usable time passes any date range.
  EXPECT_EQ(ids(l.ok("finance_get_cashier_transactions_filtered_cmd",
                     R"({"filters":{"startDate":" 2025-03-01 ","endDate":"2025-03-31"}})")),
            "m3 m2 m1 untimed ");
  // The cashier filter sees through the object id form of "m2" and lets "m3" pass, which has no
  // cashier to compare.
  EXPECT_EQ(ids(l.ok("finance_get_cashier_transactions_filtered_cmd",
                     R"({"filters":{"cashierId":"u2","startDate":"2025-03-01T10:00"}})")),
            "m3 m2 ");  // a 16-character start sets no bound
  // The limit is applied after sorting, so it keeps the newest; a limit of 0 means none, not all.
  EXPECT_EQ(ids(l.ok("finance_get_cashier_transactions_filtered_cmd", R"({"filters":{"limit":2}})")), "apr m3 ");
  EXPECT_EQ(l.call("finance_get_cashier_transactions_filtered_cmd", R"({"filters":{"limit":0}})"),
            R"({"success":true,"data":[]})");
  // This compares the lengths of the two id strings: null filters leave nothing out.
  EXPECT_EQ(ids(l.ok("finance_get_cashier_transactions_filtered_cmd", R"({"filters":null})")).size(),
            ids(l.ok("finance_get_cashier_transactions_cmd")).size());
  EXPECT_EQ(l.fail("finance_get_cashier_transactions_cmd", R"({"orgId":"other"})"), "Cannot access another organization");

  // With only an ownerless document stored, the answer is an empty list, not an error.
  l.put("cashier_transactions", R"([{"_id":"ownerless","createdAt":"2025-03-02T00:00:00.000Z"}])");
  EXPECT_EQ(l.call("finance_get_cashier_transactions_cmd"), R"({"success":true,"data":[]})");
}

TEST_F(CashierTest, TheDailySummaryCoversOneUtcDay) {
  // Ten rows: two on the edges of 5 March, one at the next midnight, one with no time, one with a
  // capitalised type and one with a text amount.
  l.put("cashier_transactions", with_org(R"([
    {"orgId":"{org}","type":"sale","amount":100,"createdAt":"2025-03-05T00:00:00.000Z"},
    {"orgId":"{org}","type":"sale","amount":50,"createdAt":"2025-03-05T23:59:59.000Z"},
    {"orgId":"{org}","type":"refund","amount":20,"createdAt":"2025-03-05T10:00:00.000Z"},
    {"orgId":"{org}","type":"refund","amount":-20,"createdAt":"2025-03-05T10:00:00.000Z"},
    {"orgId":"{org}","type":"deposit","amount":200,"createdAt":"2025-03-05T11:00:00.000Z"},
    {"orgId":"{org}","type":"withdrawal","amount":30,"createdAt":"2025-03-05T12:00:00.000Z"},
    {"orgId":"{org}","type":"Sale","amount":999,"createdAt":"2025-03-05T12:00:00.000Z"},
    {"orgId":"{org}","type":"sale","amount":"7","createdAt":"2025-03-05T12:00:00.000Z"},
    {"orgId":"{org}","type":"sale","amount":1000,"createdAt":"2025-03-06T00:00:00.000Z"},
    {"orgId":"{org}","type":"sale","amount":1}])",
                                         org));
  // The time of day in the request is cut off, so 15:30 asks for the whole day from midnight UTC.
  json::value day = l.ok("finance_get_daily_cash_summary_cmd", R"({"date":"2025-03-05T15:30:00.000Z"})");
  EXPECT_EQ(str(day, "date"), "2025-03-05T00:00:00.000Z");
  // Sales are 100 + 50 + 1, the last from the row with no time; "Sale" and the amount "7" add
  // nothing. Refunds are 20 - 20 = 0. The closing balance is 0 + 151 - 0 + 200 - 30 = 321.
  EXPECT_EQ(text_of(day.at("sales")) + " " + text_of(day.at("refunds")) + " " + text_of(day.at("deposits")) + " " +
                text_of(day.at("withdrawals")) + " " + text_of(day.at("openingBalance")) + " " +
                text_of(day.at("closingBalance")),
            "151.0 0.0 200.0 30.0 0.0 321.0");
  // Every row but the one at the next midnight is listed, including the two that add nothing to
  // the sums.
  EXPECT_EQ(day.at("transactions").get_array().size(), 9u);
  // A time without a zone is read as UTC.
  EXPECT_EQ(str(l.ok("finance_get_daily_cash_summary_cmd", R"({"date":"2025-03-05T00:00:00"})"), "date"),
            "2025-03-05T00:00:00.000Z");

  // A bare day is not taken as a date here, and the summary falls back to the current day. That
  // day depends on when the test runs, so only the time part of its date is checked.
  json::value today = l.ok("finance_get_daily_cash_summary_cmd", R"({"date":"2025-03-05"})");
  EXPECT_EQ(str(today, "date").substr(11), "00:00:00.000Z");
  EXPECT_EQ(text_of(today.at("sales")), "1.0");  // only the untimed one
  EXPECT_EQ(l.fail("finance_get_daily_cash_summary_cmd", R"({"orgId":"other"})"), "Cannot access another organization");
}

TEST_F(CashierTest, FinanceSettingsStartFromTheDefaultAndArePatchedAfterTheFirstSave) {
  json::value defaults = l.ok("finance_get_finance_settings_cmd");
  EXPECT_EQ(text_of(defaults),
            with_org(R"({"accountCategories":[{"enabled":true,"id":"cash","name":"Cash","slug":"cash"},)"
                     R"({"enabled":true,"id":"bank","name":"Bank","slug":"bank"},)"
                     R"({"enabled":true,"id":"other","name":"Other","slug":"other"}],"defaultCurrency":"USD",)"
                     R"("orgId":"{org}","paymentTypes":[{"enabled":true,"id":"tuition-fees","name":"Tuition Fees"},)"
                     R"({"enabled":true,"id":"transport","name":"Transport"},)"
                     R"({"enabled":true,"id":"uniform-fee","name":"Uniform Fee"},)"
                     R"({"enabled":true,"id":"general-sale","name":"General Sale"},)"
                     R"({"enabled":true,"id":"supplies","name":"Supplies"},)"
                     R"({"enabled":true,"id":"services","name":"Services"},)"
                     R"({"enabled":true,"id":"misc","name":"Miscellaneous"}]})",
                     org));
  // Reading the defaults must not store them.
  EXPECT_TRUE(l.docs("finance_settings").empty());

  // The first save lays the patch over the defaults, which is why all seven payment types are
  // still there afterwards. The protected keys in the patch are dropped.
  EXPECT_EQ(l.call("finance_update_finance_settings_cmd",
                   R"({"settings":{"defaultCurrency":"ZWG","orgId":"other","_id":"x","createdAt":"x","companyId":"x"}})"),
            R"({"success":true,"data":true})");
  json::value first = l.ok("finance_get_finance_settings_cmd");
  EXPECT_EQ(str(first, "defaultCurrency") + str(first, "orgId"), "ZWG" + org);
  EXPECT_EQ(first.at("paymentTypes").get_array().size(), 7u);
  EXPECT_NE(str(first, "_id"), "x");
  EXPECT_FALSE(first.get_object().contains("companyId"));

  (void)l.ok("finance_update_finance_settings_cmd", R"({"orgId":null,"settings":{"paymentTypes":[]}})");
  json::value second = l.ok("finance_get_finance_settings_cmd");
  // A list in a patch replaces the old one whole, so an empty list clears it, while the currency
  // saved earlier stays.
  EXPECT_EQ(text_of(second.at("paymentTypes")), "[]");
  EXPECT_EQ(str(second, "defaultCurrency"), "ZWG");
  EXPECT_EQ(str(second, "createdAt"), str(first, "createdAt"));
  // The second save changed the first row instead of adding another.
  EXPECT_EQ(l.docs("finance_settings").size(), 1u);

  for (const char* s : {"[]", "\"x\"", "null"})
    EXPECT_EQ(l.fail("finance_update_finance_settings_cmd", std::string("{\"settings\":") + s + "}"),
              "Invalid finance settings");
  EXPECT_EQ(l.fail("finance_get_finance_settings_cmd", R"({"orgId":"other"})"), "Cannot access another organization");
  // A row whose id is not text cannot be updated, but it can still be read.
  l.put("finance_settings", with_org(R"([{"_id":5,"orgId":"{org}","defaultCurrency":"EUR"}])", org));
  EXPECT_EQ(l.fail("finance_update_finance_settings_cmd", R"({"settings":{}})"), "Invalid finance settings row");
  EXPECT_EQ(str(l.ok("finance_get_finance_settings_cmd"), "defaultCurrency"), "EUR");

  // The settings hold for the whole organisation: a member reads, never writes.
  l.sign_in_linked_member({.email = "clerk@x.io", .password = "clerk password", .firstName = "Cal"}, org);
  EXPECT_EQ(l.fail("finance_update_finance_settings_cmd", R"({"settings":{"defaultCurrency":"USD"}})"),
            "Only the organisation owner can perform this action");
  EXPECT_EQ(str(l.ok("finance_get_finance_settings_cmd"), "defaultCurrency"), "EUR");
}

TEST_F(CashierTest, ThePaymentListMirrorsSalesAndCashierTransactionsOnce) {
  // The second order has no id, so no payment reference can be built for it.
  l.put("pos_orders", with_org(R"([{"_id":"o1","orgId":"{org}","status":"completed","total":25,
                                    "completedAt":"2025-03-01T00:00:00.000Z"},
                                   {"orgId":"{org}","status":"completed","total":3}])",
                               org));
  l.put("cashier_transactions", with_org(R"([{"_id":"c1","orgId":"{org}","type":"deposit","amount":10,
                                              "createdAt":"2025-03-02T00:00:00.000Z"}])",
                                         org));
  ::testing::internal::CaptureStderr();
  json::value list = l.ok("finance_get_payments_by_org_cmd");
  // The order without an id is reported, but it stops neither o1 nor the cashier's deposit from
  // being listed.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[finance] POS payment sync failed: POS order id missing\n");
  ASSERT_EQ(list.get_array().size(), 2u);
  EXPECT_EQ(str(list.get_array()[0], "sourceRef") + " " + str(list.get_array()[1], "sourceRef"), "cashier:c1 pos:o1");
  ::testing::internal::CaptureStderr();
  // Listing again finds both payments already made and adds none.
  EXPECT_EQ(l.ok("finance_get_payments_by_org_cmd").get_array().size(), 2u);
  (void)::testing::internal::GetCapturedStderr();
  // Filling in payments for the list posts nothing to the journal.
  EXPECT_TRUE(l.docs("journal_entries").empty());

  // An unreadable sales file fails the whole list, unlike a single bad order, which is only
  // reported.
  std::ofstream(l.root().db() / "pos-orders.sales.json") << "garbage";
  EXPECT_FALSE(l.fail("finance_get_payments_by_org_cmd").empty());
}

}  // namespace
}  // namespace vk::finance
