// The expenses awaiting approval as the audit page counts and shows them.
#include <gtest/gtest.h>

#include "finance/books_fixture.hpp"
#include "finance/pending_expenses.hpp"

namespace vk::finance {
namespace {

using testing::text_of;
using testing::with_org;

// Status is compared as a whole word whatever its letter case: the leading blank in " pending" is
// not trimmed away, a null or missing status is not pending, and a list holding just that word
// counts as pending.
TEST(PendingExpenses, StatusReadsPendingInAnyLetterCase) {
  const std::pair<const char*, bool> cases[] = {
      {R"({"status":"pending"})", true},  {R"({"status":"Pending"})", true}, {R"({"status":"PENDING"})", true},
      {R"({"status":" pending"})", false}, {R"({"status":"approved"})", false}, {R"({"status":null})", false},
      {R"({})", false},                    {R"({"status":["pending"]})", true},
  };
  for (const auto& [doc, want] : cases) EXPECT_EQ(expense_is_pending(json::parse(doc).value()), want) << doc;
}

class PendingExpensesCommand : public testing::BooksTest {};

TEST_F(PendingExpensesCommand, CountsEveryPendingExpenseAndSendsThePageInListOrder) {
  // The approved e2 and the x1 of another organisation must drop out, which leaves e1, e3 and e4.
  l.put("expenses", with_org(R"([
      {"_id":"e1","orgId":"{org}","status":"pending","date":"2026-01-05","amount":1},
      {"_id":"e2","orgId":"{org}","status":"approved","date":"2026-01-09","amount":2},
      {"_id":"e3","orgId":"{org}","status":"Pending","date":"2026-01-07","amount":3},
      {"_id":"e4","orgId":"{org}","status":"PENDING","date":"2026-01-01","amount":4},
      {"_id":"x1","orgId":"elsewhere","status":"pending","date":"2026-01-08","amount":5}])", org));
  json::value page = l.ok("finance_get_pending_expenses_cmd", R"({"orgId":null,"paging":{"page":0,"pageSize":2}})");
  // The total is taken before the page is cut: three expenses match although the page holds two
  // rows.
  EXPECT_EQ(text_of(page.at("total")), "3");
  EXPECT_EQ(testing::ids(page.at("rows")), "e3 e1 ");  // newest date first, as the expense list
  // Without paging, every pending row comes back, so e4, the oldest, joins the end.
  EXPECT_EQ(testing::ids(l.ok("finance_get_pending_expenses_cmd", "{\"orgId\":\"" + org + "\"}").at("rows")),
            "e3 e1 e4 ");
}

}  // namespace
}  // namespace vk::finance
