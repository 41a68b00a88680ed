// The finance pages' views worked out on the back end: the expenses page's
// search, filters, order, figures and pages, the dashboard's and the
// reports' digests, and the page's readings of amounts, texts and moments
// they are built on. Each figure is the one the page worked out over every
// record before.
#include <gtest/gtest.h>

#include <string>

#include "finance/books_fixture.hpp"
#include "store/page_values.hpp"

namespace vk::testing {
namespace {

using store::page_amount;
using store::page_text;
using store::page_text_less;

json::value parsed(const char* text) { return json::parse(text).value(); }

TEST(PageValues, AmountsTextsAndOrderAsThePageReadsThem) {
  struct Amount {
    const char* json;
    double amount;
  };
  // A text gives the longest number it starts with, after leading blanks that include the no-break
  // space: "12.5abc" is 12.5, and "1e" is 1 because the exponent has no digits. "0x10" stops at
  // its first 0. "Infinity" and "1e400" have no finite value and count as 0, so one bad record
  // cannot spoil a sum.
  for (const Amount& c : std::initializer_list<Amount>{{"5", 5},
                                                       {"-2.5", -2.5},
                                                       {R"("12.5abc")", 12.5},
                                                       {R"("  7")", 7},
                                                       {R"("\u00a07")", 7},
                                                       {R"(".5")", 0.5},
                                                       {R"("1e3")", 1000},
                                                       {R"("1e")", 1},
                                                       {R"("+4")", 4},
                                                       {R"("+-1")", 0},
                                                       {R"("0x10")", 0},
                                                       {R"("abc")", 0},
                                                       {R"("Infinity")", 0},
                                                       {R"("1e400")", 0},
                                                       {"true", 1},
                                                       {"false", 0},
                                                       {"null", 0},
                                                       {"-0.0", 0}}) {
    json::value v = parsed(c.json);
    // Compares doubles exactly. Since -0.0 equals 0, this does not show the sign of a zero.
    EXPECT_EQ(store::page_amount(&v), c.amount) << c.json;
  }
  // A null pointer stands for a field the record does not have.
  EXPECT_EQ(store::page_amount(nullptr), 0);

  struct Text {
    const char* json;
    const char* text;
  };
  // Numbers are written as JavaScript writes them: plain digits up to 1e20 and down to 0.000001,
  // an exponent from 1e21 and from 1e-7. A null is an empty text by itself and inside an array,
  // which is why the last list ends in a comma.
  for (const Text& c : std::initializer_list<Text>{{R"("Travel")", "Travel"},
                                                   {"5", "5"},
                                                   {"1.5", "1.5"},
                                                   {"0.1", "0.1"},
                                                   {"-3", "-3"},
                                                   {"1e21", "1e+21"},
                                                   {"1e20", "100000000000000000000"},
                                                   {"1.5e300", "1.5e+300"},
                                                   {"1e-7", "1e-7"},
                                                   {"0.000001", "0.000001"},
                                                   {"2.5e-8", "2.5e-8"},
                                                   {"true", "true"},
                                                   {"null", ""},
                                                   {"{}", "[object Object]"},
                                                   {R"([1,"a",null])", "1,a,"}}) {
    json::value v = parsed(c.json);
    EXPECT_EQ(store::page_text(&v), c.text) << c.json;
  }

  // Plain code order with no regard to language: capitals come before small letters, and a text
  // comes before a longer one that starts with it.
  EXPECT_TRUE(store::page_text_less("B", "a"));
  EXPECT_TRUE(store::page_text_less("Rent", "Rent & Facilities"));
  // Equal texts must give false both ways round, or the function could not be used as the ordering
  // of a standard sort.
  EXPECT_FALSE(store::page_text_less("Rent", "Rent"));
  // By UTF-16 units: a character beyond U+FFFF (a surrogate pair) comes before U+FFFD.
  EXPECT_TRUE(store::page_text_less("\xF0\x9F\x98\x80", "\xEF\xBF\xBD"));
  // U+1F600 is the pair D83D DE00 in UTF-16, and D83D is below FFFD. In UTF-8 its first byte F0 is
  // above EF, so a plain comparison of the bytes would give the opposite answer.
  EXPECT_FALSE(store::page_text_less("\xEF\xBF\xBD", "\xF0\x9F\x98\x80"));
  EXPECT_TRUE(store::page_text_less("\xC3\xA9", "\xEF\xBF\xBD"));
}

class PageViews : public BooksTest {
 protected:
  // Both arguments are spliced into the request as raw JSON, so they must be complete objects. The
  // default page of 25 holds all the records of the test below, so there rows and ids agree unless
  // a test asks for smaller pages.
  json::value view(const std::string& view_json, const std::string& paging = R"({"page":0,"pageSize":25})") {
    return l.ok("finance_get_expense_view_cmd", R"({"view":)" + view_json + R"(,"paging":)" + paging + "}");
  }
  // Ids of the rows on the served page. A blank follows each id, the last one too, so the expected
  // texts end in a blank.
  static std::string row_ids(const json::value& page) {
    std::string out;
    for (const auto& d : page.at("rows").get_array()) out += str(d, "_id") + " ";
    return out;
  }
  // Ids of the whole filtered view in its order, whatever page was asked for.
  static std::string all_ids(const json::value& page) {
    std::string out;
    for (const auto& id : page.at("ids").get_array()) out += std::string(id.get_string()) + " ";
    return out;
  }
};

TEST_F(PageViews, TheExpenseViewSearchesFiltersOrdersAndSumsTheWholeView) {
  // Amounts mix numbers and text, c and d share a date, a and e share an amount, and e has no
  // date; these feed the tie and bound cases below. "theirs" belongs to another organization and
  // must turn up in no result.
  l.put("expenses", with_org(R"([
    {"_id":"a","orgId":"{org}","category":"Travel","amount":5,"date":"2026-01-02T00:00:00.000Z","status":"pending","description":"Taxi to the ÉCOLE"},
    {"_id":"b","orgId":"{org}","category":"Utilities","amount":"9.5","date":"2026-01-05T00:00:00.000Z","status":"approved"},
    {"_id":"c","orgId":"{org}","category":"Travel","amount":0.1,"date":"2026-01-03T00:00:00.000Z","status":"rejected","description":"Bus"},
    {"_id":"d","orgId":"{org}","category":"Rent & Facilities","amount":0.2,"date":"2026-01-03T00:00:00.000Z","status":"pending"},
    {"_id":"e","orgId":"{org}","category":"Travel","amount":5,"status":"pending","description":"undated"},
    {"_id":"theirs","orgId":"other","category":"Travel","amount":100,"date":"2026-01-04T00:00:00.000Z","status":"pending"}])",
                             org));
  // The list's order is newest date text first: b, c, d, a, e (d after c: same date, stored later).
  json::value all = view("{}");
  EXPECT_EQ(row_ids(all), "b c d a e ");
  EXPECT_EQ(all_ids(all), "b c d a e ");
  EXPECT_EQ(text_of(all.at("total")), "5");
  // The expected sum is written in the list's order, b c d a e, because floating-point addition
  // can differ in its last digit when the order changes and the comparison is exact.
  EXPECT_EQ(all.at("totalAmount").as_double(), 9.5 + 0.1 + 0.2 + 5 + 5);
  EXPECT_EQ(all.at("approvedAmount").as_double(), 9.5);
  // In list order the pending ones are d, a and e: 0.2 + 5 + 5.
  EXPECT_EQ(all.at("pendingAmount").as_double(), 0.2 + 5 + 5);
  EXPECT_EQ(all.at("rejectedAmount").as_double(), 0.1);
  EXPECT_EQ(text_of(all.at("pendingCount")), "3");

  struct Case {
    const char* view;
    const char* ids;
  };
  // Descending is not ascending reversed: by amount, a and e both have 5 and stay "a e" in both
  // directions. The day given as "to" is included. "2026-1-3" is not a date in the expected form,
  // so that bound is ignored and the whole list comes back.
  for (const Case& c : std::initializer_list<Case>{
           // Search: lower-cased, in the description or the category.
           {R"({"search":"école"})", "a "},
           {R"({"search":"TRAV"})", "c a e "},
           {R"({"search":"zzz"})", ""},
           // Exact category and status.
           {R"({"category":"Travel","status":"pending"})", "a e "},
           {R"({"category":"travel"})", ""},
           // Days from and to UTC midnight; an undated expense is outside any bound.
           {R"({"from":"2026-01-03"})", "b c d "},
           {R"({"to":"2026-01-03"})", "c d a "},
           {R"({"from":"2026-01-03","to":"2026-01-03"})", "c d "},
           {R"({"from":"2026-1-3"})", "b c d a e "},
           // Orders: ties keep the list's order either way; no date sorts as 0.
           {R"({"sortKey":"date","direction":"asc"})", "e a c d b "},
           {R"({"sortKey":"amount","direction":"desc"})", "b a e d c "},
           {R"({"sortKey":"amount","direction":"asc"})", "c d a e b "},
           {R"({"sortKey":"category","direction":"desc"})", "b c a e d "},
           {R"({"sortKey":"category","direction":"asc"})", "d c a e b "}}) {
    EXPECT_EQ(all_ids(view(c.view)), c.ids) << c.view;
  }
  json::value pending = view(R"({"status":"pending"})");
  // The figures follow the filter, so with pending chosen the approved amount drops from 9.5 to 0.
  EXPECT_EQ(pending.at("totalAmount").as_double(), 0.2 + 5 + 5);
  EXPECT_EQ(pending.at("approvedAmount").as_double(), 0);

  // One page of the view; a page beyond the last is the last.
  json::value second = view(R"({"sortKey":"amount","direction":"asc"})", R"({"page":1,"pageSize":2})");
  // The ascending order c d a e b cut into pages of 2 makes page 1, counted from 0, hold a and e,
  // while the ids below still name the whole view.
  EXPECT_EQ(row_ids(second), "a e ");
  EXPECT_EQ(all_ids(second), "c d a e b ");
  json::value beyond = view("{}", R"({"page":9,"pageSize":2})");
  // Five records in pages of 2 make pages 0 to 2, so page 9 is served as page 2 with the one
  // record left. The answer names the page really served.
  EXPECT_EQ(row_ids(beyond), "e ");
  EXPECT_EQ(text_of(beyond.at("page")), "2");

  // The export's rows: the whole view.
  EXPECT_EQ(ids(l.ok("finance_get_expense_view_rows_cmd", R"({"view":{"category":"Travel"}})")), "c a e ");
  // The organization asked for is checked against the caller's own, and the refusal comes as an
  // error and not as an empty view.
  EXPECT_EQ(l.fail("finance_get_expense_view_cmd", R"({"orgId":"other"})"), "Cannot access another organization");
}

TEST_F(PageViews, TheDashboardDigestGivesTheTopCategoriesThePendingCountAndTheRecentRows) {
  std::string expenses = "[";
  // Six categories, and expenses without a category text, counted as "Other".
  const char* cats[] = {"\"a\"", "\"b\"", "\"c\"", "\"d\"", "\"e\"", "\"f\"", "\"\"", "null", "7"};
  // Builds x0 to x8, one day apart with x8 the newest. The first six have the amounts 1 to 6, the
  // last three 1 each, and the odd ones are pending.
  for (int i = 0; i < 9; ++i) {
    if (i) expenses += ",";
    // The amount goes in as text, so the digest must read it as a number before it sums.
    expenses += R"({"_id":"x)" + std::to_string(i) + R"(","orgId":"{org}","category":)" + cats[i] +
                R"(,"amount":")" + std::to_string(i < 6 ? i + 1 : 1) + R"(","status":")" +
                (i % 2 ? "pending" : "approved") + R"(","date":"2026-01-0)" + std::to_string(i + 1) + R"(T00:00:00.000Z"})";
  }
  l.put("expenses", with_org(expenses + "]", org));
  // i7 is created in February, outside the range asked for below, though it is the newest of all.
  l.put("invoices", with_org(R"([
    {"_id":"i1","orgId":"{org}","createdAt":"2026-01-01T00:00:00.000Z"},
    {"_id":"i2","orgId":"{org}","createdAt":"2026-01-04T00:00:00.000Z"},
    {"_id":"i3","orgId":"{org}","createdAt":"2026-01-02T00:00:00.000Z"},
    {"_id":"i4","orgId":"{org}","createdAt":"2026-01-06T00:00:00.000Z"},
    {"_id":"i5","orgId":"{org}","createdAt":"2026-01-05T00:00:00.000Z"},
    {"_id":"i6","orgId":"{org}","createdAt":"2026-01-03T00:00:00.000Z"},
    {"_id":"i7","orgId":"{org}","createdAt":"2026-02-03T00:00:00.000Z"}])",
                             org));
  json::value d = l.ok("finance_get_dashboard_digest_cmd",
                       R"({"range":{"startDate":"2026-01-01T00:00:00.000Z","endDate":"2026-01-31T00:00:00.000Z"}})");
  std::string slices;
  // Five slices are kept, largest first, so b with 2 and a with 1 fall away.
  for (const auto& s : d.at("categories").get_array()) slices += str(s, "name") + "=" + text_of(s.at("value")) + " ";
  // "Other" sums three expenses of 1 and ties with "c": the one met first (newest first: Other) comes first.
  EXPECT_EQ(slices, "f=6.0 e=5.0 d=4.0 Other=3.0 c=3.0 ");
  // The pending ones are x1, x3, x5 and x7.
  EXPECT_EQ(text_of(d.at("pendingExpenses")), "4");
  // The five newest inside the range. i7 is dropped by its date and i1, the oldest, by the limit.
  EXPECT_EQ(ids(d.at("recentInvoices")), "i4 i5 i2 i6 i3 ");
  EXPECT_EQ(ids(d.at("recentExpenses")), "x8 x7 x6 x5 x4 ");

  l.put("expenses", "[]");
  l.put("invoices", "[]");
  // Without a range and without records the digest still has its four keys, with empty arrays and
  // a zero.
  json::value none = l.ok("finance_get_dashboard_digest_cmd");
  EXPECT_EQ(text_of(none), R"({"categories":[],"pendingExpenses":0,"recentExpenses":[],"recentInvoices":[]})");
}

TEST_F(PageViews, TheReportDigestCountsTheRangeByCreationElseDate) {
  l.put("invoices", with_org(R"([
    {"_id":"paid","orgId":"{org}","status":"paid","createdAt":"2026-01-10T00:00:00.000Z"},
    {"_id":"sent","orgId":"{org}","status":"sent","createdAt":"2026-01-11T00:00:00.000Z"},
    {"_id":"late","orgId":"{org}","status":"overdue","createdAt":"2026-01-31T15:00:00.000Z"},
    {"_id":"feb","orgId":"{org}","status":"overdue","createdAt":"2026-02-01T01:00:00.000Z"}])",
                             org));
  // The three expenses cover the choice of time: e1 has no createdAt and e3 a null one, so their
  // date counts; e2 has both, and its creation in December wins over its date in January.
  l.put("expenses", with_org(R"([
    {"_id":"e1","orgId":"{org}","status":"approved","date":"2026-01-05T00:00:00.000Z"},
    {"_id":"e2","orgId":"{org}","status":"approved","date":"2026-01-06T00:00:00.000Z","createdAt":"2025-12-20T00:00:00.000Z"},
    {"_id":"e3","orgId":"{org}","status":"pending","date":"2026-01-07T00:00:00.000Z","createdAt":null}])",
                             org));
  // Puts the six figures and the two recent lists into one line of text, so that a case below
  // reads as a single comparison.
  auto digest = [&](const std::string& range) {
    json::value d = l.ok("finance_get_report_digest_cmd", R"({"range":)" + range + "}");
    std::string out;
    // The order of these keys is the order of the numbers in the expected texts. Pending takes in
    // every invoice here that is not paid: one sent and two overdue make 3.
    for (const char* k : {"invoiceCount", "paidInvoices", "pendingInvoices", "overdueInvoices", "expenseCount",
                          "approvedExpenses"})
      out += text_of(d.at(k)) + " ";
    return out + "| " + ids(d.at("recentInvoices")) + "| " + ids(d.at("recentExpenses"));
  };
  // Everything.
  EXPECT_EQ(digest("{}"), "4 1 3 2 3 2 | feb late sent paid | e3 e2 e1 ");
  // A chosen range ends at the end's last millisecond; "e2" was created before it starts.
  EXPECT_EQ(digest(R"({"startDate":"2026-01-01T00:00:00.000Z","endDate":"2026-01-31T23:59:59.999Z","custom":true})"),
            "3 1 2 1 2 1 | late sent paid | e3 e1 ");
  // A named period counts from its start (the lists hold it to its end).
  EXPECT_EQ(digest(R"({"startDate":"2026-01-11T00:00:00.000Z","endDate":"2026-12-31T23:59:59.999Z"})"),
            "3 0 3 2 0 0 | feb late sent | ");
  // The rows command must choose the same records as the digest did for this custom range: "feb"
  // and "e2" are left out again.
  json::value rows = l.ok("finance_get_report_rows_cmd",
                          R"({"range":{"startDate":"2026-01-01T00:00:00.000Z","endDate":"2026-01-31T23:59:59.999Z","custom":true}})");
  EXPECT_EQ(ids(rows.at("invoices")), "late sent paid ");
  EXPECT_EQ(ids(rows.at("expenses")), "e3 e1 ");
}

}  // namespace
}  // namespace vk::testing
