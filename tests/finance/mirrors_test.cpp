/*
 * Checks how point-of-sale orders, cashier transactions and payroll records are copied into the
 * payments and expenses collections. A test hands a JSON record to one of the sync functions
 * through the ledger harness, then reads the stored documents back and compares them as JSON text.
 * The copy is tied to its source by a reference built from a kind and the record's id, such as
 * "pos:X", so a second sync of the same record must add nothing. The last test seeds both
 * collections in the store first and runs the catch-up for a whole organization.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "accounting/ledger_harness.hpp"
#include "finance/mirrors.hpp"
#include "store/time.hpp"

namespace vk::finance {
namespace {

using testing::str;
using testing::text_of;
using testing::with_org;

json::object obj(const std::string& text) { return json::parse(text).value().get_object(); }

class MirrorsTest : public testing::LedgerTest {
 protected:
  MirrorsTest() : LedgerTest({}) {}

  // Both readers return the collection by value, so an array taken before a sync does not show
  // what that sync stored; call them again afterwards.
  json::array payments() { return l.docs("payments"); }
  json::array expenses() { return l.docs("expenses"); }
  // The mirrored document without the store's `_id`.
  static std::string without_id(json::value doc) {
    // The document comes in by value, so the erase touches a copy. The expected texts list their
    // keys alphabetically, and a new mirrored field has to be put at its sorted place.
    doc.get_object().erase("_id");
    return text_of(doc);
  }
};

TEST_F(MirrorsTest, ACompletedSaleBecomesOneCompletedPayment) {
  // Tells the choices apart: "card" is stored as "credit_card", the whole number 25 as 25.0, and
  // completedAt wins over createdAt, whose "C" must not turn up in the payment.
  json::object order = obj(R"({"_id":"X","orderId":"ORD-1","status":"completed","total":25,"paymentMethod":"card",
    "paymentReference":"R","completedByName":"Nia","completedAt":"2025-03-01T10:00:00.000Z","createdAt":"C"})");
  ASSERT_TRUE(sync_pos_order_payment(l.app(), org, order).ok());
  // The repeat must find the payment already stored under "pos:X"; without that lookup the count
  // below would be 2.
  ASSERT_TRUE(sync_pos_order_payment(l.app(), org, order).ok());
  ASSERT_EQ(payments().size(), 1u);
  EXPECT_EQ(without_id(payments()[0]),
            with_org(R"({"amount":25.0,"createdAt":"2025-03-01T10:00:00.000Z","method":"credit_card","notes":"POS sale",)"
                     R"("orgId":"{org}","receivedBy":"Nia","reference":"R","sourceId":"X","sourceRef":"pos:X",)"
                     R"("sourceType":"pos","status":"completed","transactionId":"ORD-1"})",
                     org));
}

TEST_F(MirrorsTest, SalesThatAreNotMirrored) {
  // A skipped sale still returns ok. The first order has no _id and yet gives no error, so the
  // status is judged before the id. The text "12,5" is not cut down to 12: a total that is not
  // wholly a finite positive number makes no payment.
  for (const char* order : {R"({"status":"pending","total":5})", R"({"status":"refunded","_id":"a","total":5})",
                            R"({"_id":"b","status":"completed","total":0})", R"({"_id":"c","status":"completed","total":-3})",
                            R"({"_id":"d","status":"completed","total":"12,5"})", R"({"_id":"e","status":"completed"})",
                            R"({"_id":"f","status":"completed","total":"inf"})"})
    EXPECT_TRUE(sync_pos_order_payment(l.app(), org, obj(order)).ok()) << order;
  EXPECT_TRUE(payments().empty());
  EXPECT_EQ(sync_pos_order_payment(l.app(), org, obj(R"({"status":"completed","total":5})")).error(),
            "POS order id missing");
}

TEST_F(MirrorsTest, SaleMethodsNamesTimesAndTextTotals) {
  // One row is an order fragment and the one payment field it decides. The method is matched by
  // exact case, so "Card" falls to cash. A fallback is taken when the key is missing, not when it
  // is null: a null completedByName leaves receivedBy out although createdByName is "Kim", and a
  // null completedAt is stored as null.
  struct Case {
    const char* extra;
    const char* expect_key;
    const char* expect_value;  // JSON text, or "absent"
  } cases[] = {
      {R"("paymentMethod":"ecocash")", "method", "\"cash\""},
      {R"("paymentMethod":"credit_card")", "method", "\"cash\""},
      {R"("paymentMethod":"Card")", "method", "\"cash\""},
      {R"("paymentMethod":"check")", "method", "\"bank_transfer\""},
      {R"("paymentMethod":"bank_transfer")", "method", "\"bank_transfer\""},
      {R"("total":"12.5")", "amount", "12.5"},
      {R"("completedByName":null,"createdByName":"Kim")", "receivedBy", "absent"},
      {R"("createdByName":"Kim")", "receivedBy", "\"Kim\""},
      {R"("createdAt":"2024-02-02T00:00:00.000Z")", "createdAt", "\"2024-02-02T00:00:00.000Z\""},
      {R"("completedAt":null,"createdAt":"C")", "createdAt", "null"},
  };
  int n = 0;
  for (const auto& c : cases) {
    std::string id = "o" + std::to_string(n++);
    // Adds the default total of 10 unless the fragment brings its own, which keeps the key from
    // appearing twice; with no total the order would not be mirrored at all.
    bool own_total = std::string(c.extra).find("\"total\"") != std::string::npos;
    std::string order = R"({"_id":")" + id + R"(","status":"completed",)" + (own_total ? "" : "\"total\":10,") +
                        c.extra + "}";
    json::object o = obj(order);
    ASSERT_TRUE(sync_pos_order_payment(l.app(), org, o).ok()) << order;
    json::array all = payments();
    // Relies on the new payment being stored last, which the sourceId check below confirms. The
    // array is held in a local so that this reference stays valid.
    const json::value& p = all.back();
    ASSERT_EQ(str(p, "sourceId"), id);
    // A missing key gives a null pointer and becomes "absent", while a stored null has the text
    // "null", so the table can tell the two apart.
    const json::value* v = json::find(p, c.expect_key);
    EXPECT_EQ(v ? text_of(*v) : "absent", c.expect_value) << order;
  }
  // An id wrapped as {"$oid":"z"} is reduced to its inner text. The order carries no time of its
  // own, so createdAt has to be filled in.
  ASSERT_TRUE(sync_pos_order_payment(l.app(), org, obj(R"({"_id":{"$oid":"z"},"status":"completed","total":1})")).ok());
  EXPECT_EQ(str(payments().back(), "sourceRef"), "pos:z");
  EXPECT_EQ(str(payments().back(), "createdAt").size(), 24u);  // the store's current time
}

TEST_F(MirrorsTest, CashierMoneyOutIsMirroredAsANegativePayment) {
  ASSERT_TRUE(sync_cashier_transaction_payment(l.app(), org, obj(R"({"_id":"t1","type":"refund","amount":40,
    "cashierName":"Sam","createdAt":"2025-01-01T00:00:00.000Z"})")).ok());
  // The sign follows the type and not the input: a withdrawal of -15 stays -15.0, a refund of 40
  // becomes -40.0, and the sale of "-35" below becomes 35.0.
  ASSERT_TRUE(sync_cashier_transaction_payment(l.app(), org, obj(R"({"_id":"t2","type":"withdrawal","amount":-15})")).ok());
  ASSERT_TRUE(sync_cashier_transaction_payment(l.app(), org, obj(R"({"_id":"t3","type":"sale","amount":"-35",
    "paymentMethod":"credit_card","reference":"REF","description":""})")).ok());
  // Repeats t1 without its cashier and time. The count stays 3 and the first payment still has
  // "Sam" and the 2025 date, so a later sync does not overwrite the copy.
  ASSERT_TRUE(sync_cashier_transaction_payment(l.app(), org, obj(R"({"_id":"t1","type":"refund","amount":40})")).ok());
  json::array p = payments();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(without_id(p[0]),
            with_org(R"({"amount":-40.0,"cashierType":"refund","createdAt":"2025-01-01T00:00:00.000Z","method":"cash",)"
                     R"("notes":"Cashier refund",)"
                     R"("orgId":"{org}","receivedBy":"Sam","sourceId":"t1","sourceRef":"cashier:t1",)"
                     R"("sourceType":"cashier","status":"completed"})",
                     org));
  EXPECT_EQ(text_of(p[1].at("amount")), "-15.0");
  EXPECT_EQ(str(p[1], "notes") + " " + str(p[1], "cashierType"), "Cashier withdrawal withdrawal");
  EXPECT_EQ(text_of(p[2].at("amount")), "35.0");
  EXPECT_EQ(str(p[2], "method"), "credit_card");
  // An empty description that is present is kept as it is; the default "Cashier ..." note is for a
  // transaction without one.
  EXPECT_EQ(str(p[2], "notes"), "");
  EXPECT_EQ(str(p[2], "transactionId") + str(p[2], "reference"), "REFREF");
}

TEST_F(MirrorsTest, CashierTransactionsThatAreNotMirroredAndSchoolFields) {
  // Types are matched by exact case, so "Sale" is skipped like "transfer". The "other" transaction
  // has no _id and is still ok, because the type is judged before the id; the deposit below passes
  // that test and so fails on its missing id.
  for (const char* tx : {R"({"_id":"a","type":"Sale","amount":5})", R"({"_id":"b","type":"transfer","amount":5})",
                         R"({"_id":"c","type":"sale","amount":0})", R"({"_id":"d","type":"sale"})",
                         R"({"_id":"e","type":"sale","amount":"n/a"})", R"({"type":"other","amount":5})",
                         R"({"_id":"f","type":"sale","amount":"NaN"})", R"({"_id":"g","type":"refund","amount":"-inf"})"})
    EXPECT_TRUE(sync_cashier_transaction_payment(l.app(), org, obj(tx)).ok()) << tx;
  EXPECT_TRUE(payments().empty());
  EXPECT_EQ(sync_cashier_transaction_payment(l.app(), org, obj(R"({"type":"deposit","amount":5})")).error(),
            "Cashier transaction id missing");

  ASSERT_TRUE(sync_cashier_transaction_payment(l.app(), org, obj(R"({"_id":"s1","type":"sale","amount":5,
    "isSchoolPayment":true,"studentName":"Rudo","paymentType":"Tuition Fees"})")).ok());
  // The flag must be the boolean true. With the text "true" the payment is still made, but the
  // school fields are left out.
  ASSERT_TRUE(sync_cashier_transaction_payment(l.app(), org, obj(R"({"_id":"s2","type":"sale","amount":5,
    "isSchoolPayment":"true","studentName":"Rudo","paymentType":"Tuition Fees"})")).ok());
  json::array p = payments();
  EXPECT_EQ(text_of(p[0].at("isSchoolPayment")) + str(p[0], "studentName") + str(p[0], "paymentType"),
            "trueRudoTuition Fees");
  EXPECT_FALSE(p[1].get_object().contains("isSchoolPayment") || p[1].get_object().contains("studentName"));
}

TEST_F(MirrorsTest, APayrollRecordBecomesOneApprovedExpense) {
  // Taken before the sync as a lower bound for the expense's date; ISO texts of one fixed format
  // sort in time order, so comparing strings is enough.
  std::string before = store::now_iso();
  json::object record = obj(R"({"_id":"r1","gross":1000,"net":800,"zwPaye":150,"zwNssaEmployee":45,
    "employeeName":"Tendai","payPeriod":"2025-03"})");
  ASSERT_TRUE(sync_payroll_record_expense(l.app(), org, record).ok());
  ASSERT_TRUE(sync_payroll_record_expense(l.app(), org, record).ok());
  ASSERT_EQ(expenses().size(), 1u);
  json::value e = expenses()[0];
  EXPECT_EQ(str(e, "date"), str(e, "createdAt"));
  EXPECT_GE(str(e, "date"), before);
  // These two hold the current time and cannot be part of a fixed expected text, so they are
  // checked above and then removed from the local copy.
  e.get_object().erase("date");
  e.get_object().erase("createdAt");
  EXPECT_EQ(without_id(e),
            with_org(R"({"amount":1000.0,"category":"Payroll","currency":"USD",)"
                     "\"description\":\"Salary \u2014 Tendai \u2014 2025-03\","
                     "\"notes\":\"Zimbabwe payroll \u00b7 Gross 1000.00 \u00b7 Net 800.00 \u00b7 PAYE 150.00 \u00b7 NSSA 45.00\","
                     R"("orgId":"{org}","sourceId":"r1","sourceRef":"payroll:r1","sourceType":"payroll",)"
                     R"("status":"approved"})",
                     org));
}

TEST_F(MirrorsTest, PayrollNamesNetsAndGrossRules) {
  // Gross may be a number in text, but a net in text counts as 0.00, and netPay is not tried while
  // the net key exists. The name falls back from employeeName to employeeId to "Employee". Figures
  // are rounded to two places: -3.456 gives -3.46.
  struct Case {
    const char* record;
    const char* description;  // nullptr: no expense
    const char* notes_tail;
  } cases[] = {
      {R"({"_id":"a","gross":1500,"net":"800","netPay":790})", "Salary \u2014 Employee \u2014 Pay period",
       "Gross 1500.00 \u00b7 Net 0.00 \u00b7 PAYE 0.00 \u00b7 NSSA 0.00"},
      {R"({"_id":"b","gross":"1500","netPay":790,"employeeId":"E1","zwPaye":-3.456})", "Salary \u2014 E1 \u2014 Pay period",
       "Gross 1500.00 \u00b7 Net 790.00 \u00b7 PAYE -3.46 \u00b7 NSSA 0.00"},
      {R"({"_id":"c","gross":0})", nullptr, nullptr},
      {R"({"_id":"d","gross":-5})", nullptr, nullptr},
      {R"({"_id":"e"})", nullptr, nullptr},
      {R"({"_id":"f","gross":"inf"})", nullptr, nullptr},
  };
  std::size_t made = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(sync_payroll_record_expense(l.app(), org, obj(c.record)).ok()) << c.record;
    if (!c.description) continue;
    ASSERT_EQ(expenses().size(), ++made) << c.record;
    json::array all = expenses();
    const json::value& e = all.back();
    EXPECT_EQ(str(e, "description"), c.description);
    std::string notes = str(e, "notes");
    // Compares just the end of the notes. If they were shorter than the expected tail, the
    // unsigned start would wrap round and substr would throw.
    EXPECT_EQ(notes.substr(notes.size() - std::string(c.notes_tail).size()), c.notes_tail);
  }
  EXPECT_EQ(text_of(expenses()[1].at("amount")), "1500.0");
  // The four rows without a description come last and skip the count inside the loop, so this is
  // the check that they stored nothing.
  EXPECT_EQ(expenses().size(), 2u);
  EXPECT_EQ(sync_payroll_record_expense(l.app(), org, obj(R"({"gross":10})")).error(), "Payroll record id missing");
}

TEST_F(MirrorsTest, TheCatchUpMirrorsEveryRecordAndRedatesOnlyUndatedPayrollExpenses) {
  // Of the three records, r1 gets an expense, the one without _id fails by itself, and r9 belongs
  // to another organization.
  l.put("payroll_records", with_org(R"([{"_id":"r1","orgId":"{org}","gross":100},{"orgId":"{org}","gross":5},
                                        {"_id":"r9","orgId":"other","gross":100}])",
                                    org));
  l.put("expenses", with_org(R"([
    {"_id":"old","orgId":"{org}","sourceType":"payroll","sourceRef":"payroll:x","date":"1999-05-01T00:00:00.000Z"},
    {"_id":"none","orgId":"{org}","sourceType":"payroll","sourceRef":"payroll:y"},
    {"_id":"fine","orgId":"{org}","sourceType":"payroll","sourceRef":"payroll:z","date":"2024-05-01T00:00:00.000Z"},
    {"_id":"bare","orgId":"{org}","sourceType":"payroll","sourceRef":"payroll:w","date":"2024-05-01",
     "createdAt":"2024-05-02T00:00:00.000Z"},
    {"_id":"manual","orgId":"{org}","date":"bad"}])",
                             org));
  ::testing::internal::CaptureStderr();
  // One bad record is written to stderr and does not fail the run. The exact match below also
  // shows that nothing else was logged.
  ASSERT_TRUE(sync_all_payroll_expenses(l.app(), org).ok());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[finance] payroll expense sync failed: Payroll record id missing\n");
  json::array e = l.docs("expenses");
  // Five seeded expenses plus the new one for r1.
  ASSERT_EQ(e.size(), 6u);
  // A payroll date as old as 1999 is replaced by the current time, the same moment as updatedAt. A
  // 2024 date is kept, even in its short form, and the manual expense keeps "bad" because it has
  // no payroll source.
  EXPECT_GE(str(e[0], "date"), "2025");
  EXPECT_EQ(str(e[0], "date"), str(e[0], "updatedAt"));
  EXPECT_EQ(str(e[1], "createdAt"), str(e[1], "date"));
  EXPECT_EQ(str(e[2], "date"), "2024-05-01T00:00:00.000Z");
  EXPECT_EQ(str(e[3], "date"), "2024-05-01");
  EXPECT_EQ(str(e[4], "date"), "bad");
  EXPECT_EQ(str(e[5], "sourceRef"), "payroll:r1");

  // The stream is a temporary, closed at the end of this statement, so the garbage is on disk
  // before the next sync reads it. A collection that cannot be parsed fails the whole call, unlike
  // a single bad record.
  std::ofstream(l.root().db() / "payroll_records.json") << "garbage";
  EXPECT_FALSE(sync_all_payroll_expenses(l.app(), org).ok());
}

}  // namespace
}  // namespace vk::finance
