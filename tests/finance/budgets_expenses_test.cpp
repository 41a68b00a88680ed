/*
 * Runs the budget and expense commands against seeded collections and checks both their answers
 * and what they leave in the store. Budgets are tested for defaults, for spending worked out from
 * expenses at read time, and for status changes; expenses for posting to the journal on approval,
 * for audit entries, and for the list that also takes in payroll records. Tests seed with l.put,
 * call commands with l.ok, l.fail or l.call, and read the stored documents back with l.docs. Steps
 * inside a test build on each other, because journal entries and stored changes from earlier calls
 * are still there for later checks.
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

class RecordsTest : public testing::BooksTest {
 protected:
  // Joins reference and memo per entry, in stored order, so that one comparison checks the number
  // of postings as well as their content.
  std::vector<std::string> refs_and_memos() {
    std::vector<std::string> out;
    for (const auto& e : l.docs("journal_entries")) out.push_back(str(e, "sourceRef") + " " + str(e, "memo"));
    return out;
  }
};

TEST_F(RecordsTest, ABudgetIsCreatedWithItsDefaults) {
  // The body names another organisation, but the budget must come out under the signed-in owner's.
  json::value b = l.ok("finance_create_budget_cmd", R"({"data":{"orgId":"other","name":"Travel"}})");
  EXPECT_EQ(str(b, "orgId"), org);
  EXPECT_EQ(text_of(b.at("spent")), "0");
  EXPECT_EQ(str(b, "status"), "draft");
  EXPECT_EQ(str(b, "createdBy"), l.user_id());
  EXPECT_FALSE(str(b, "createdAt").empty() || str(b, "updatedAt").empty());
  // Defaults fill only absent keys: an explicit null for createdBy and a given spent of 7 are both
  // kept. Creating a budget as approved does not stamp an approver either; that belongs to the
  // status command.
  json::value kept = l.ok("finance_create_budget_cmd", R"({"data":{"status":"approved","createdBy":null,"spent":7}})");
  EXPECT_EQ(text_of(kept.at("createdBy")) + text_of(kept.at("spent")) + str(kept, "status"), "null7approved");
  EXPECT_FALSE(kept.get_object().contains("approvedBy"));
  for (const char* data : {"[]", "\"x\"", "null"})
    EXPECT_EQ(l.fail("finance_create_budget_cmd", std::string("{\"data\":") + data + "}"), "Invalid budget payload");
}

TEST_F(RecordsTest, BudgetSpendingCountsApprovedAndPendingExpensesOfItsCategoryInItsWindow) {
  // The excluded amounts are distinct powers of two, so a wrong sum tells which row slipped in.
  // Status and category match by exact case, and the amount "32" is text and adds nothing. The row
  // dated exactly at the window's end counts, while the one a second later and the one a second
  // before the start do not.
  l.put("expenses", with_org(R"([
    {"orgId":"{org}","category":"IT","status":"approved","amount":100,"date":"2025-03-01T00:00:00.000Z"},
    {"orgId":"{org}","category":"IT","status":"pending","amount":50,"date":"2025-03-31T00:00:00.000Z"},
    {"orgId":"{org}","category":"IT","status":"approved","amount":1,"date":"2025-03-31T00:00:01.000Z"},
    {"orgId":"{org}","category":"IT","status":"approved","amount":2,"date":"2025-02-28T23:59:59.000Z"},
    {"orgId":"{org}","category":"IT","status":"rejected","amount":4},
    {"orgId":"{org}","category":"IT","status":"Approved","amount":8},
    {"orgId":"{org}","category":"it","status":"approved","amount":16},
    {"orgId":"{org}","category":"IT","status":"approved","amount":"32"},
    {"orgId":"{org}","category":"IT","status":"approved","amount":-5,"date":"2025-03-05"},
    {"orgId":"other","category":"IT","status":"approved","amount":1000}])",
                             org));
  // b2 has a start but a null end, which leaves it without a window. b3 has no category, no
  // creation time and a text amount, which counts as 0.
  l.put("budgets", with_org(R"([
    {"_id":"b1","orgId":"{org}","category":"IT","amount":1000,"status":"approved","period":"monthly",
     "startDate":"2025-03-01T00:00:00.000Z","endDate":"2025-03-31T00:00:00.000Z","createdAt":"2025-01-01T00:00:00.000Z"},
    {"_id":"b2","orgId":"{org}","category":"IT","amount":100,"status":"approved","startDate":"2025-03-01","endDate":null,
     "createdAt":"2025-02-01T00:00:00.000Z"},
    {"_id":"b3","orgId":"{org}","amount":"500","status":"approved","period":"yearly"},
    {"_id":"b4","orgId":"{org}","category":"Travel","amount":300,"status":"draft","createdAt":"2026-01-01T00:00:00.000Z"}])",
                            org));
  json::value list = l.ok("finance_get_budgets_by_org_cmd");
  // Newest creation time first; b3 has none and comes last.
  EXPECT_EQ(ids(list), "b4 b2 b1 b3 ");
  EXPECT_EQ(text_of(list.get_array()[2].at("spent")), "145.0");  // 100 + 50 - 5
  // 100 + 50 + 1 + 2 - 5 = 148: the two rows outside March count here as well.
  EXPECT_EQ(text_of(list.get_array()[1].at("spent")), "148.0");  // no window: every IT expense that counts
  // Spending is worked out for the answer only, so the stored budget must not gain a spent field.
  EXPECT_EQ(text_of(l.docs("budgets")[0].at("amount")), "1000");  // nothing written back
  EXPECT_FALSE(l.docs("budgets")[0].get_object().contains("spent"));

  json::value variance = l.ok("finance_get_budget_variance_cmd");
  // Unlike the list, the variance rows keep the stored order, which the indexes below rely on.
  EXPECT_EQ(ids(variance), "b1 b2 b3 b4 ");
  // b1 has 1000 - 145 = 855 left, 85.5 percent of its amount.
  EXPECT_EQ(text_of(variance.get_array()[0].at("variance")) + " " +
                text_of(variance.get_array()[0].at("variancePercentage")),
            "855.0 85.5");
  // An overspent budget goes negative: 100 - 148 = -48, and -48 percent of 100.
  EXPECT_EQ(text_of(variance.get_array()[1].at("variancePercentage")), "-48.0");
  // With a budgeted amount of 0 the percentage is given as 0 instead of dividing by zero.
  EXPECT_EQ(text_of(variance.get_array()[2].at("variancePercentage")) + " " +
                text_of(variance.get_array()[2].at("variance")),
            "0.0 0.0");

  // IT adds up b1 and b2: 1000 + 100 budgeted and 145 + 148 = 293 spent, so an expense that falls
  // under both budgets counts in each. The rate is 293 / 1400 * 100, and the variance 1400 - 293 =
  // 1107.
  EXPECT_EQ(text_of(l.ok("finance_get_budget_analytics_cmd", R"({"input":null})")),
            R"({"budgetsCount":4,"categoryBreakdown":{"IT":{"budgeted":1100.0,"spent":293.0},)"
            R"("Travel":{"budgeted":300.0,"spent":0.0},)"
            R"("uncategorized":{"budgeted":0.0,"spent":0.0}},"totalBudgeted":1400.0,"totalSpent":293.0,)"
            R"("utilizationRate":20.92857142857143,"variance":1107.0})");
  EXPECT_EQ(text_of(l.ok("finance_get_budget_analytics_cmd", R"({"input":{"period":"monthly"}})").at("budgetsCount")),
            "1");
  EXPECT_EQ(l.fail("finance_get_budget_variance_cmd", R"({"orgId":"other"})"), "Cannot access another organization");

  // An expense file that cannot be parsed does not fail the command: spending is taken as 0, so b1
  // shows its full 100 percent.
  std::ofstream(l.root().db() / "expenses.ledger.json") << "garbage";
  EXPECT_EQ(text_of(l.ok("finance_get_budget_variance_cmd").get_array()[0].at("variancePercentage")), "100.0");
}

TEST_F(RecordsTest, EveryBudgetButARejectedOneCountsInTheTotalsFromTheDayItIsDrawnUp) {
  l.put("expenses", with_org(R"([{"orgId":"{org}","category":"Payroll","status":"approved","amount":400}])", org));
  // The status is raw JSON, quotes included, so that null can be tried beside the strings. Only
  // the exact word "rejected" drops a budget; "Rejected" still counts.
  struct Case {
    const char* status;
    bool counted;
  };
  const Case cases[] = {{R"("draft")", true},          {R"("pending_approval")", true}, {R"("approved")", true},
                        {"null", true},                {R"("Rejected")", true},         {R"("rejected")", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // l.put replaces the collection, so each round sees a single budget, b1.
    l.put("budgets", with_org(R"([{"_id":"b1","orgId":"{org}","category":"Payroll","amount":1000,"status":)" +
                                  std::string(c.status) + "}]",
                              org));
    json::value totals = l.ok("finance_get_budget_analytics_cmd", R"({"input":{}})");
    // When the budget drops out, the 400 spent under its category leaves the totals with it.
    EXPECT_EQ(text_of(totals.at("totalBudgeted")) + " " + text_of(totals.at("totalSpent")) + " " +
                  text_of(totals.at("budgetsCount")),
              c.counted ? "1000.0 400.0 1" : "0.0 0.0 0");
    EXPECT_EQ(ids(l.ok("finance_get_budget_variance_cmd")), c.counted ? "b1 " : "");
  }
}

TEST_F(RecordsTest, BudgetChangesAndStatus) {
  l.put("budgets", with_org(R"([{"_id":"b1","orgId":"{org}","status":"draft","createdAt":"C"},{"_id":"b9","orgId":"other"}])", org));
  // The patch is invalid too, yet the answer is that the budget is not found: ownership is settled
  // before the patch is looked at.
  EXPECT_EQ(l.fail("finance_update_budget_cmd", R"({"budgetId":"b9","data":[1]})"), "Budget not found");
  EXPECT_EQ(l.fail("finance_update_budget_cmd", R"({"budgetId":"b1","data":[1]})"), "Invalid budget patch");
  // A patch cannot move a budget's identity, owner or creation time, while spent is taken as
  // given.
  json::value b = l.ok("finance_update_budget_cmd", R"({"budgetId":"b1","data":{"_id":"x","orgId":"x","createdAt":"x","spent":3}})");
  EXPECT_EQ(str(b, "_id") + str(b, "orgId") + str(b, "createdAt") + text_of(b.at("spent")), "b1" + org + "C3");

  json::value approved = l.ok("finance_update_budget_status_cmd", R"({"input":{"budgetId":"b1","status":"approved"}})");
  EXPECT_EQ(str(approved, "approvedBy"), l.user_id());
  EXPECT_FALSE(str(approved, "approvedAt").empty());
  // The input may also be a list of id, status and approver. On a rejection the approver given is
  // not used, and the one stamped by the earlier approval stays.
  json::value rejected = l.ok("finance_update_budget_status_cmd", R"({"input":["b1","rejected","someone"]})");
  EXPECT_EQ(str(rejected, "status") + str(rejected, "approvedBy"), "rejected" + l.user_id());
  // An empty approver counts as given and is stored as it is, without falling back to the
  // signed-in user.
  json::value by = l.ok("finance_update_budget_status_cmd", R"({"input":{"budgetId":"b1","status":"approved","approvedBy":""}})");
  EXPECT_EQ(text_of(by.at("approvedBy")), "\"\"");
  EXPECT_EQ(l.fail("finance_update_budget_status_cmd", R"({"input":{"budgetId":"b9","status":"approved"}})"),
            "Budget not found");
  // A missing status is turned down while the arguments are read. Only the start of the message is
  // compared, which leaves the wording of the reason open.
  EXPECT_EQ(l.call("finance_update_budget_status_cmd", R"({"input":{"budgetId":"b1"}})")
                .rfind("REJECTED: invalid args `input` for command `finance_update_budget_status_cmd`: ", 0),
            0u);
  EXPECT_EQ(l.fail("finance_delete_budget_cmd", R"({"budgetId":"b9"})"), "Budget not found");
  EXPECT_EQ(l.call("finance_delete_budget_cmd", R"({"budgetId":"b1"})"), R"({"success":true,"data":true})");
  // The one left is b9, which belongs to the other organisation.
  EXPECT_EQ(l.docs("budgets").size(), 1u);
}

TEST_F(RecordsTest, ExpensesPostOnceWhenAnUpdateApprovesThem) {
  json::value e = l.ok("finance_create_expense_cmd",
                       R"({"data":{"category":"Travel","amount":120,"status":"approved","orgId":"x","_id":"y","createdAt":"z"}})");
  EXPECT_EQ(str(e, "orgId"), org);
  EXPECT_TRUE(refs_and_memos().empty());  // creating never posts
  std::string id = str(e, "_id");
  (void)l.ok("finance_update_expense_cmd", "{\"expenseId\":\"" + id + R"(","data":{"status":"approved"}})");
  (void)l.ok("finance_update_expense_cmd", "{\"expenseId\":\"" + id + R"(","data":{"amount":200,"updatedAt":"old"}})");
  // The first update posts although the expense was already stored as approved; the second changes
  // the amount without naming a status and must add no entry.
  EXPECT_EQ(refs_and_memos(), std::vector<std::string>{"expense:approved:" + id + " Expense \u2014 Travel"});

  // Whether an expense comes from payroll is judged by the stored sourceType, so changing it to
  // "manual" in the approving patch does not make "pay" post. The match is exact: "Payroll" is
  // treated as an ordinary expense and posts.
  l.put("expenses", with_org(R"([{"_id":"pay","orgId":"{org}","sourceType":"payroll","status":"pending"},
                                 {"_id":"Pay","orgId":"{org}","sourceType":"Payroll","status":"pending"},
                                 {"_id":"theirs","orgId":"other","status":"pending"}])",
                             org));
  (void)l.ok("finance_update_expense_cmd", R"({"expenseId":"pay","data":{"status":"approved","sourceType":"manual"}})");
  (void)l.ok("finance_update_expense_cmd", R"({"expenseId":"Pay","data":{"status":"approved"}})");
  // One entry from the Travel expense, which outlives the replaced collection, and one from "Pay".
  // Without a category the memo is just "Expense".
  EXPECT_EQ(refs_and_memos().size(), 2u);
  EXPECT_EQ(refs_and_memos()[1], "expense:approved:Pay Expense");
  EXPECT_EQ(l.fail("finance_update_expense_cmd", R"({"expenseId":"pay","data":[1,2]})"), "Invalid expense patch");
  EXPECT_EQ(l.fail("finance_update_expense_cmd", R"({"expenseId":"theirs","data":{}})"), "Expense not found");
  EXPECT_EQ(l.fail("finance_delete_expense_cmd", R"({"expenseId":"theirs"})"), "Expense not found");
  EXPECT_EQ(l.call("finance_delete_expense_cmd", R"({"expenseId":"pay"})"), R"({"success":true,"data":true})");
  EXPECT_EQ(l.fail("finance_create_expense_cmd", R"({"data":5})"), "Invalid expense payload");
}

// Approving or rejecting an expense is an entry of the trail by who did it;
// an edit that decides nothing new is none.
TEST_F(RecordsTest, ExpenseDecisionsAreInTheTrail) {
  l.put("expenses", with_org(R"([{"_id":"a","orgId":"{org}","status":"pending","amount":55,"category":"Utilities"},
                                 {"_id":"b","orgId":"{org}","status":"pending","amount":9}])", org));
  // % stands for the expense id and # for the status; neither character occurs elsewhere in the
  // call.
  const std::string call = R"({"expenseId":"%","data":{"status":"#"}})";
  auto decide = [&](const std::string& id, const std::string& status) {
    std::string c = call;
    c.replace(c.find('%'), 1, id);
    c.replace(c.find('#'), 1, status);
    (void)l.ok("finance_update_expense_cmd", c);
  };
  decide("a", "approved");
  decide("a", "approved");
  decide("b", "rejected");
  (void)l.ok("finance_update_expense_cmd", R"({"expenseId":"a","data":{"notes":"checked"}})");
  std::string trail;
  // Each entry becomes one piece of text, with a mark added only if the actor is not the signed-in
  // user, so a wrong actor also breaks the comparison.
  for (const auto& e : l.docs("audit_logs"))
    trail += str(e, "action") + " " + str(e, "resourceId") + " " + str(e.at("before"), "status") + ">" +
             str(e.at("after"), "status") + (str(e, "actorId") == l.user_id() ? "" : " (someone else)") + "; ";
  // Four updates leave two entries: approving "a" again and editing its notes change no status.
  EXPECT_EQ(trail, "Expense approved a pending>approved; Expense rejected b pending>rejected; ");
}

TEST_F(RecordsTest, TheExpenseListMirrorsPayrollAndFiltersByDateElseCreation) {
  l.put("payroll_records", with_org(R"([{"_id":"r1","orgId":"{org}","gross":900}])", org));
  l.put("expenses", with_org(R"([
    {"_id":"first","orgId":"{org}","date":"2025-05-01T00:00:00.000Z"},
    {"_id":"bare","orgId":"{org}","date":"2025-04-01","createdAt":"2025-05-10T00:00:00.000Z"},
    {"_id":"last","orgId":"{org}","date":"2025-05-31T23:59:59.000Z"},
    {"_id":"june","orgId":"{org}","date":"2025-06-01T00:00:00.000Z"},
    {"_id":"undated","orgId":"{org}"},
    {"_id":"old","orgId":"{org}","date":"1999-01-01T00:00:00.000Z"},
    {"_id":"second","orgId":"{org}","date":"2025-05-02T00:00:00.000Z"}])",
                             org));
  json::value may = l.ok("finance_get_expenses_by_org_cmd",
                         R"({"range":{"startDate":"2025-05-01T00:00:00.000Z","endDate":"2025-05-31T00:00:00.000Z"}})");
  // An end given at midnight still covers its whole day, so "last" at 23:59:59 is in. "bare" has a
  // date without a time, so the filter goes by its creation on 10 May; "undated" has neither and
  // is kept.
  EXPECT_EQ(ids(may), "last second first bare undated ");
  // An end of ten characters sets no bound here: "june" is among the eight, which are the seven
  // seeded rows and the payroll one.
  json::value all = l.ok("finance_get_expenses_by_org_cmd", R"({"range":{"endDate":"2025-05-31"}})");
  EXPECT_EQ(all.get_array().size(), 8u);  // the mirrored payroll expense is listed too
  // Dated before 2000 counts as dated now.
  std::string later = ids(l.ok("finance_get_expenses_by_org_cmd", R"({"range":{"startDate":"2025-06-02T00:00:00.000Z"}})"));
  EXPECT_NE(later.find("old "), std::string::npos);
  EXPECT_EQ(later.find("june "), std::string::npos);
  json::value approved = l.ok("finance_get_expenses_by_status_cmd", R"({"status":"approved"})");
  // None of the seeded expenses has a status, so the only match can be the one made from payroll
  // record r1, which its sourceRef names.
  ASSERT_EQ(approved.get_array().size(), 1u);  // the mirrored payroll expense
  EXPECT_EQ(str(approved.get_array()[0], "sourceRef"), "payroll:r1");
  EXPECT_EQ(l.ok("finance_get_expenses_by_status_cmd", R"({"status":"Approved"})").get_array().size(), 0u);
  EXPECT_EQ(l.fail("finance_get_expenses_by_org_cmd", R"({"orgId":"x"})"), "Cannot access another organization");

  // An unreadable payroll file must not take the expense list down: the call still succeeds and
  // the failure goes to standard error.
  std::ofstream(l.root().db() / "payroll_records.json") << "garbage";
  ::testing::internal::CaptureStderr();
  (void)l.ok("finance_get_expenses_by_org_cmd");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("[finance] payroll expense sync failed: ", 0), 0u) << err;
}

}  // namespace
}  // namespace vk::finance
