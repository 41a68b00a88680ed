/*
 * Drives the payroll commands through a ledger fixture and checks what they leave in the payroll
 * records, journal entries, expenses and audit log. A create stores the computed figures, then
 * mirrors the record as an expense and accrues the employer cost. An update recomputes, posts the
 * difference in cost as a further journal entry and rewrites that expense. The documents refer to
 * one another through `sourceRef` texts built from the record's `_id`, so most tests keep that id
 * from the create reply. Expected amounts are compared as JSON text, where 1500 and 1500.0 differ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "accounting/ledger_harness.hpp"

namespace vk::payroll {
// Declared in `vk::payroll` itself, outside the unnamed namespace below; inside that one it would
// name a different function, local to this file, and would not link to the real definition.
void register_commands(bridge::Registry&);

namespace {

using testing::str;
using testing::text_of;
using testing::with_org;

// Registers the accounting commands beside the payroll ones, because `payroll_books` asks for the
// trial balance through an accounting command.
class PayrollRecordsTest : public testing::LedgerTest {
 protected:
  PayrollRecordsTest() : LedgerTest({accounting::register_commands, register_commands}) {}

  // `data` is spliced into the arguments as raw JSON, so it must be a complete JSON value. Records
  // made here go through the real command and therefore leave an accrual and an expense behind as
  // well.
  json::value create(const std::string& data) { return l.ok("payroll_create_record_cmd", R"({"data":)" + data + "}"); }
  // "{sourceRef} {debit}" of each journal entry.
  std::string accruals() {
    // Reads the debit of the first line alone, so an entry shows the amount it moved and not which
    // account took it. The entries come in stored order, which lets a test compare the whole
    // posting history as one text.
    std::string out;
    for (const auto& e : l.docs("journal_entries"))
      out += str(e, "sourceRef") + " " + text_of(e.at("lines").at(0).at("debit")) + ";";
    return out;
  }
};

// A record names its employee as the HR list does, never by an id; who made,
// changed and deleted it is the signed-in person, each an entry of its own.
TEST_F(PayrollRecordsTest, TheEmployeeIsNamedAndTheTrailTellsWhoActed) {
  // Taken before the member signs in, since `user_id()` is read again below for the other person.
  const std::string owner = l.user_id();
  l.sign_in_linked_member({.email = "thandi@books.test", .password = "thandi password", .firstName = "Thandi",
                           .lastName = "Moyo"}, org);
  const std::string thandi = l.user_id();
  // The owner has to be signed in again before the create; otherwise the member would be the one
  // recorded as acting.
  l.sign_in("owner@books.test");
  // Sends just the id and no name: the name in the record and in the expense description has to be
  // looked up from the id.
  json::value rec = create(R"({"employeeId":")" + thandi + R"(","payPeriod":"2026-12","gross":1500})");
  const std::string id = str(rec, "_id");
  EXPECT_EQ(str(rec, "employeeName") + " " + str(rec, "createdBy"), "Thandi Moyo " + owner);
  EXPECT_EQ(str(l.docs("expenses")[0], "description"), "Salary \u2014 Thandi Moyo \u2014 2026-12");
  // A `createdBy` in the update data must not replace the stored one, which is checked next.
  l.ok("payroll_update_record_cmd", R"({"recordId":")" + id + R"(","data":{"gross":1400,"createdBy":"x"}})");
  EXPECT_EQ(str(l.docs("payroll_records")[0], "createdBy") + " " + str(l.docs("payroll_records")[0], "updatedBy"),
            owner + " " + owner);
  EXPECT_EQ(text_of(l.ok("payroll_delete_record_cmd", R"({"recordId":")" + id + "\"}")), "true");
  std::string trail;
  for (const auto& e : l.docs("audit_logs")) {
    EXPECT_EQ(str(e, "actorId") + " " + str(e, "resourceId"), owner + " " + id);
    // A delete entry has no `after` state, so the trail shows "-" for it instead of a net.
    const json::value* after = e.as_object().if_contains("after");
    trail += str(e, "action") + " " + (after ? text_of(after->at("net")) : "-") + "; ";
  }
  // Net is gross less tax and the employee's 31.5. For 1500 that is 1500 - 375.95 - 31.5 =
  // 1092.55; for 1400 the tax is 345.05, which gives 1023.45.
  EXPECT_EQ(trail, "Payroll record created 1092.55; Payroll record updated 1023.45; Payroll record deleted -; ");
}

TEST_F(PayrollRecordsTest, ACreateStoresTheFiguresThenMirrorsAndAccruesOnce) {
  // The caller's `_id`, `orgId`, `companyId` and timestamps are there to be overridden or dropped,
  // and the sent deductions to be replaced by computed ones. An unrelated key such as `recordId`
  // is stored as sent, even when null.
  json::value rec = create(
      R"({"employeeName":"Rudo","payPeriod":"2026-06","gross":1500,"deductions":{"tax":1,"insurance":2},)"
      R"("_id":"mine","orgId":"other","companyId":"other","createdAt":"x","updatedAt":"y","recordId":null})");
  std::string id = str(rec, "_id");
  EXPECT_NE(id, "mine");
  EXPECT_EQ(str(rec, "orgId"), org);
  EXPECT_FALSE(rec.as_object().contains("companyId"));
  EXPECT_TRUE(rec.at("recordId").is_null());
  EXPECT_NE(str(rec, "createdAt"), "x");
  EXPECT_EQ(text_of(rec.at("zwPaye")), "365.0");
  EXPECT_EQ(text_of(rec.at("net")), "1092.55");
  // `tax` is PAYE plus the levy, 365 + 10.95 = 375.95, and `insurance` repeats the employee's NSSA
  // share. The sent values 1 and 2 are gone.
  EXPECT_EQ(text_of(rec.at("deductions")),
            R"({"aidsLevy":10.95,"insurance":31.5,"nssaEmployee":31.5,"nssaEmployer":31.5,"other":0.0,)"
            R"("paye":365.0,"retirement":0.0,"tax":375.95})");
  // The accrual is what the employer pays: gross 1500 plus the employer's NSSA share of 31.5. The
  // expense below carries the gross without that share.
  EXPECT_EQ(accruals(), "payroll:accrued:" + id + " 1531.5;");
  auto expenses = l.docs("expenses");
  ASSERT_EQ(expenses.size(), 1u);
  EXPECT_EQ(str(expenses[0], "sourceRef"), "payroll:" + id);
  EXPECT_EQ(str(expenses[0], "description"), "Salary \u2014 Rudo \u2014 2026-06");

  // A new gross brings new figures; the ledger gets the difference and the
  // expense follows.
  json::value updated = l.ok("payroll_update_record_cmd", R"({"recordId":")" + id + R"(","data":{"gross":1800}})");
  EXPECT_EQ(text_of(updated.at("zwPaye")), "455.0");
  EXPECT_EQ(text_of(updated.at("net")), "1299.85");
  EXPECT_EQ(text_of(updated.at("netPay")), "1299.85");
  // The cost goes from 1531.5 to 1831.5, so 300 is posted under a reference of its own ending in
  // ":1". The first accrual stays as it was.
  EXPECT_EQ(accruals(), "payroll:accrued:" + id + " 1531.5;payroll:adjusted:" + id + ":1 300.0;");
  ASSERT_EQ(l.docs("expenses").size(), 1u);
  EXPECT_EQ(text_of(l.docs("expenses")[0].at("amount")), "1800.0");
}

// The 5100 balance of the trial balance, and its debit and credit totals.
std::string payroll_books(testing::Ledger& l) {
  json::value rows = l.ok("accounting_get_trial_balance_cmd", "{}");
  // Both totals are summed over the rows as doubles, so they are compared within half a cent and
  // not for equality. With no 5100 row the balance part of the result is empty.
  double debit = 0, credit = 0;
  std::string payroll;
  for (const auto& r : rows.as_array()) {
    debit += r.at("debit").to_number<double>();
    credit += r.at("credit").to_number<double>();
    if (str(r, "code") == "5100") payroll = text_of(r.at("balance"));
  }
  return payroll + (std::abs(debit - credit) < 0.005 ? " balanced" : " unbalanced");
}

TEST_F(PayrollRecordsTest, AnEditThatChangesTheFiguresPostsTheDifferenceOnce) {
  std::string id = str(create(R"({"employeeName":"Rudo","payPeriod":"2026-06","gross":1500})"), "_id");
  // Ends just after `"data":`, so each use appends the data object and the brace that closes the
  // arguments.
  const std::string rid = R"({"recordId":")" + id + R"(","data":)";
  json::value raised = l.ok("payroll_update_record_cmd", rid + R"({"gross":3000}})");
  EXPECT_EQ(text_of(raised.at("employerCost")), "3031.5");
  // The accrual of 1531.5 and an adjustment of 1500 add up to the new cost; the NSSA share is 31.5
  // at both grosses.
  EXPECT_EQ(payroll_books(l), "3031.5 balanced");
  auto expenses = l.docs("expenses");
  ASSERT_EQ(expenses.size(), 1u);
  EXPECT_EQ(text_of(expenses[0].at("amount")), "3000.0");
  EXPECT_NE(str(expenses[0], "notes").find("Gross 3000.00"), std::string::npos);

  // An edit that leaves the figures posts nothing; one that lowers them
  // takes the difference back.
  l.ok("payroll_update_record_cmd", rid + R"({"payPeriod":"2026-07"}})");
  // The accrual and the first adjustment are the two entries; the changed period added none.
  EXPECT_EQ(l.docs("journal_entries").size(), 2u);
  l.ok("payroll_update_record_cmd", rid + R"({"gross":1500}})");
  EXPECT_EQ(payroll_books(l), "1531.5 balanced");
  auto journal = l.docs("journal_entries");
  ASSERT_EQ(journal.size(), 3u);
  // The number at the end counts adjustments posted, not edits made: the period edit in between
  // did not use up ":2".
  EXPECT_EQ(str(journal[2], "sourceRef"), "payroll:adjusted:" + id + ":2");
  // A fall in cost swaps the sides instead of posting a negative amount. The first line now debits
  // 2100 with 1500, which brings 5100 from 3031.5 back to 1531.5.
  EXPECT_EQ(str(journal[2].at("lines").at(0), "accountCode"), "2100");
  EXPECT_EQ(text_of(journal[2].at("lines").at(0).at("debit")), "1500.0");
  EXPECT_EQ(text_of(l.docs("expenses")[0].at("amount")), "1500.0");

  // A gross of 0 or less is refused as the pages refuse it, and nothing changes.
  const std::string before = text_of(json::value(l.docs("payroll_records")));
  for (const char* gross : {"0", "-5", "null", R"("abc")"})
    EXPECT_EQ(l.fail("payroll_update_record_cmd", rid + R"({"gross":)" + gross + "}}"), "Gross pay must be above 0");
  EXPECT_EQ(text_of(json::value(l.docs("payroll_records"))), before);
  EXPECT_EQ(l.docs("journal_entries").size(), 3u);
}

TEST_F(PayrollRecordsTest, AnEditOfARecordNeverAccruedAccruesIt) {
  // Put straight into the store, so no command has accrued it or made its expense.
  l.put("payroll_records", with_org(R"([{"_id":"old","orgId":"{org}","gross":1000,"employerCost":1031.5}])", org));
  // With no earlier accrual to compare with, the full 1100 is posted under the "accrued"
  // reference, not the 68.5 by which the cost rose. The missing expense is made too.
  l.ok("payroll_update_record_cmd", R"({"recordId":"old","data":{"employerCost":1100}})");
  EXPECT_EQ(accruals(), "payroll:accrued:old 1100.0;");
  auto expenses = l.docs("expenses");
  ASSERT_EQ(expenses.size(), 1u);
  EXPECT_EQ(str(expenses[0], "sourceRef"), "payroll:old");
}

// Outside ZW no cost is computed, so the accrual takes a figure the record already has: `amount`
// goes before `gross` (2000 over 1000), and `net` serves when neither is there.
TEST_F(PayrollRecordsTest, AccrualAmountsOfOtherCountriesAndNoneWithoutPay) {
  struct Case {
    const char* data;
    const char* accrual;
  } cases[] = {
      {R"({"payrollCountry":"ZA","gross":1000,"net":900})", "1000.0"},
      {R"({"payrollCountry":"ZA","gross":1000,"amount":2000})", "2000.0"},
      {R"({"payrollCountry":"ZA","net":500})", "500.0"},
  };
  for (const auto& c : cases) {
    // Emptied for each case so that `accruals()` shows this record's posting alone. The payroll
    // records are left to pile up, and the first case's is read after the loop.
    l.put("journal_entries", "[]");
    json::value rec = create(c.data);
    std::string want = *c.accrual ? "payroll:accrued:" + str(rec, "_id") + " " + c.accrual + ";" : "";
    EXPECT_EQ(accruals(), want) << c.data;
  }
  // The sent net of 900 is stored untouched, still an integer, since the ZW rules did not run.
  EXPECT_EQ(text_of(l.docs("payroll_records")[0].at("net")), "900");
}

// One rule for the gross of a new record and of an edit: pay is a positive
// number. A gross given as a text, or one of 0 or less, is refused by both,
// with no record, expense or accrual behind it.
TEST_F(PayrollRecordsTest, AGrossThatIsNotPayIsRefusedByCreateAsByUpdate) {
  // This record gives the updates a real target, so their refusal comes from the gross and not
  // from an unknown id.
  json::value rec = create(R"({"employeeName":"Rudo","payPeriod":"2026-06","gross":1500})");
  const std::string stored = text_of(json::value(l.docs("payroll_records")));
  const std::string books = text_of(json::value(l.docs("expenses"))) + text_of(json::value(l.docs("journal_entries")));
  // JSON texts, not C++ values: the first is a quoted string, refused although its digits would
  // make a valid gross.
  for (const char* gross : {R"("1500")", "0", "-5", "null", "true"}) {
    EXPECT_EQ(l.fail("payroll_create_record_cmd", std::string(R"({"data":{"employeeName":"Tendai","gross":)") + gross +
                                                      "}}"),
              "Gross pay must be above 0")
        << gross;
    EXPECT_EQ(l.fail("payroll_update_record_cmd",
                     R"({"recordId":")" + str(rec, "_id") + R"(","data":{"gross":)" + gross + "}}"),
              "Gross pay must be above 0")
        << gross;
  }
  // Compared once after the loop, which is enough because a write by any of the ten refused calls
  // would still be visible.
  EXPECT_EQ(text_of(json::value(l.docs("payroll_records"))), stored);
  EXPECT_EQ(text_of(json::value(l.docs("expenses"))) + text_of(json::value(l.docs("journal_entries"))), books);
}

// A gross whose tax or cost would not be finite is refused: no record, no
// expense and no accrual with null figures.
TEST_F(PayrollRecordsTest, AGrossTooLargeIsRefusedWithNothingStoredOrPosted) {
  // 1.7e308 still fits a double, so the gross parses and is refused afterwards. The 1e16 case
  // shows that the bound lies far below overflow, and the last that a huge deduction is refused
  // beside an ordinary gross.
  for (const char* data : {R"({"employeeName":"Rudo","gross":1.7e308})", R"({"gross":1e16,"payrollCountry":"ZA"})",
                           R"({"gross":100,"deductions":{"other":1.7e308}})"})
    EXPECT_EQ(l.fail("payroll_create_record_cmd", std::string(R"({"data":)") + data + "}"), "Amount is too large")
        << data;
  EXPECT_TRUE(l.docs("payroll_records").empty());
  EXPECT_TRUE(l.docs("expenses").empty());
  EXPECT_TRUE(l.docs("journal_entries").empty());
  // Comes after the checks for empty collections, because this create fills them.
  json::value rec = create(R"({"employeeName":"Rudo","gross":1500})");
  EXPECT_EQ(l.fail("payroll_update_record_cmd", R"({"recordId":")" + str(rec, "_id") + R"(","data":{"gross":1.7e308}})"),
            "Amount is too large");
  EXPECT_EQ(text_of(l.docs("payroll_records")[0].at("gross")), "1500");
}

TEST_F(PayrollRecordsTest, RefusalsAndAnotherCompanysRecords) {
  // The data must be an object; an array, a text and null all get the same answer.
  for (const char* bad : {"[]", R"("x")", "null"})
    EXPECT_EQ(l.fail("payroll_create_record_cmd", std::string(R"({"data":)") + bad + "}"), "Invalid payroll payload");
  EXPECT_EQ(l.docs("payroll_records").size(), 0u);
  std::string id = str(create(R"({"gross":100,"payPeriod":"2026-06"})"), "_id");
  EXPECT_EQ(l.fail("payroll_update_record_cmd", R"({"recordId":")" + id + R"(","data":[]})"), "Invalid update payload");
  // Asking for another organisation by its id is refused outright, whereas a foreign record id,
  // below, is treated as one that does not exist.
  EXPECT_EQ(l.fail("payroll_get_records_by_org_cmd", R"({"orgId":"elsewhere"})"), "Forbidden");
  EXPECT_EQ(l.fail("payroll_get_records_by_period_cmd", R"({"orgId":"elsewhere","payPeriod":"2026-06"})"),
            "Forbidden");

  l.sign_up("second@books.test", "Second Ltd");
  // Leaves the object open, so each call adds either the closing brace or a `data` member first.
  const std::string rid = R"({"recordId":")" + id + "\"";
  EXPECT_TRUE(l.ok("payroll_get_record_cmd", rid + "}").is_null());
  // A gross of 1 would be accepted, so the refusal comes from who owns the record.
  EXPECT_EQ(l.fail("payroll_update_record_cmd", rid + R"(,"data":{"gross":1}})"), "Payroll record not found");
  EXPECT_EQ(l.fail("payroll_delete_record_cmd", rid + "}"), "Payroll record not found");
  EXPECT_EQ(l.list("payroll_get_records_for_current_org_cmd").size(), 0u);

  l.sign_in("owner@books.test");
  // Succeeds because the other company's delete above left the record in place.
  EXPECT_EQ(text_of(l.ok("payroll_delete_record_cmd", rid + "}")), "true");
  EXPECT_EQ(l.docs("expenses").size(), 1u);  // the mirror stays
}

TEST_F(PayrollRecordsTest, ListOrdersAndFilters) {
  // Covers the sort and match edges: "b" has no period but the latest creation date, "a" and "e"
  // tie on both keys, "d" has a number as employee id, and "x" belongs to another organisation.
  l.put("payroll_records", with_org(R"([
    {"_id":"a","orgId":"{org}","payPeriod":"2026-05","createdAt":"2026-05-02T00:00:00.000Z","employeeId":"e1"},
    {"_id":"b","orgId":"{org}","createdAt":"2026-07-01T00:00:00.000Z","employeeId":{"$oid":"e1"}},
    {"_id":"c","orgId":"{org}","payPeriod":"2026-06","createdAt":"2026-06-01T00:00:00.000Z","employeeId":"e1"},
    {"_id":"d","orgId":"{org}","payPeriod":"2026-06","createdAt":"2026-06-03T00:00:00.000Z","employeeId":7},
    {"_id":"e","orgId":"{org}","payPeriod":"2026-05","createdAt":"2026-05-02T00:00:00.000Z","employeeId":"e1"},
    {"_id":"x","orgId":"other","payPeriod":"2026-06","employeeId":"e1"}])",
                                    org));
  // Latest period first, then latest creation, so "d" precedes "c". The tied "a" and "e" keep
  // their stored order, and "b" without a period goes last despite its date.
  EXPECT_EQ(testing::ids(l.ok("payroll_get_records_by_org_cmd", R"({"orgId":")" + org + "\"}")), "d c a e b ");
  EXPECT_EQ(testing::ids(l.ok("payroll_get_records_for_current_org_cmd", R"({"limit":2})")), "d c ");
  // A limit of 0 gives no rows; it does not mean unlimited.
  EXPECT_EQ(l.list("payroll_get_records_for_current_org_cmd", R"({"limit":0})").size(), 0u);
  EXPECT_EQ(testing::ids(l.ok("payroll_get_records_by_period_cmd",
                              R"({"orgId":")" + org + R"(","payPeriod":"2026-06"})")),
            "c d ");
  // Periods match as exact text, so "2026-6" does not find "2026-06".
  EXPECT_EQ(l.list("payroll_get_records_by_period_cmd", R"({"orgId":")" + org + R"(","payPeriod":"2026-6"})").size(),
            0u);
  // An id wrapped as `{"$oid":...}` matches the plain text, which brings in "b"; the number 7
  // leaves "d" out.
  EXPECT_EQ(testing::ids(l.ok("payroll_get_records_by_employee_cmd", R"({"employeeId":"e1"})")), "c a e b ");
  // A collection that cannot be read has to give an error, not an empty list or a null record that
  // would look like missing data.
  l.corrupt("payroll_records");
  EXPECT_FALSE(l.fail("payroll_get_records_for_current_org_cmd").empty());
  EXPECT_FALSE(l.fail("payroll_get_record_cmd", R"({"recordId":"a"})").empty());
}

}  // namespace
}  // namespace vk::payroll
