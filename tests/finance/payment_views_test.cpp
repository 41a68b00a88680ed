// The Payments and Receivables tabs' views: record values read as the page
// reads them, the figures over every record, the filters and searches, and
// one page of the list through the commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "finance/books_fixture.hpp"
#include "store/page_values.hpp"
#include "finance/payment_views.hpp"
#include "finance/receivable_views.hpp"

namespace vk::finance {
namespace {

using testing::str;
using testing::text_of;

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. On bad JSON the test
// is marked failed and goes on with a null value.
json::value parsed(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::value();
}

// 2026-06-15 12:00 UTC: mid-month in every time zone, as are the record times below.
constexpr std::int64_t kNow = 1'781'524'800'000;

TEST(PageValues, AmountsTextsAndTruthAsThePageReadsThem) {
  // A bare text is read up to where its number ends, but an array holding one text must be a
  // number as a whole: "12.5abc" gives 12.5, while ["3x"] gives 0 and [" 3 "] gives 3. U+0085 does
  // not count as a blank, unlike the no-break space.
  const std::pair<const char*, double> amounts[] = {
      {"1250", 1250},       {"\"12.5abc\"", 12.5}, {"\" \\u00a07\"", 7}, {"\"abc\"", 0},  {"true", 1},
      {"null", 0},          {"\"1e400\"", 0},      {"\"-0\"", 0},        {"\".5\"", 0.5}, {"\"5.\"", 5},
      {"\"1e\"", 1},        {"\"-2.5e1x\"", -25},  {"\"Infinity\"", 0},  {"[]", 0},       {"[\" 3 \"]", 3},
      {"[\"3x\"]", 0},      {"{}", 0},             {"\"\\u00857\"", 0},  {"-0.0", 0},
  };
  for (const auto& [text, want] : amounts) {
    json::value v = parsed(text);
    const double got = store::page_amount(&v);
    EXPECT_EQ(got, want) << text;
    // -0.0 compares equal to 0, so the line above would let it pass; the sign is checked by itself
    // because a negative zero must come out as a plain one.
    EXPECT_FALSE(std::signbit(got) && got == 0) << text;
  }
  EXPECT_EQ(store::page_amount(nullptr), 0);

  // A number gets the fewest digits that read back to the same double, which is why 0.1 + 0.2
  // shows its long tail. Below 1e21 it is written in digits, from there on with an exponent.
  const std::pair<double, const char*> numbers[] = {
      {1250, "1250"},          {0.1 + 0.2, "0.30000000000000004"}, {1e21, "1e+21"},        {1e-7, "1e-7"},
      {123456789012345680000.0, "123456789012345680000"},          {0.000001, "0.000001"}, {-1.5, "-1.5"},
      {100.0, "100"},          {-0.0, "0"},                        {1.5e300, "1.5e+300"},  {2.5e-10, "2.5e-10"},
  };
  for (const auto& [n, want] : numbers) EXPECT_EQ(store::script_number_text(n), want) << want;

  // Nested arrays flatten into one comma list, and a null element leaves an empty place:
  // [1,null,"a",[2,3]] becomes "1,,a,2,3".
  const std::pair<const char*, const char*> texts[] = {
      {"null", ""}, {"true", "true"}, {"{}", "[object Object]"}, {"[1,null,\"a\",[2,3]]", "1,,a,2,3"}, {"12.0", "12"},
  };
  for (const auto& [text, want] : texts) {
    json::value v = parsed(text);
    EXPECT_EQ(store::page_text(&v), want) << text;
  }

  // Zero, the empty text and null are false. The text "0" and an empty array or object are true,
  // which differs from many other languages.
  const std::pair<const char*, bool> truth[] = {{"0", false}, {"\"\"", false}, {"null", false}, {"0.0", false},
                                                {"\"0\"", true}, {"[]", true},  {"{}", true},    {"-1", true}};
  for (const auto& [text, want] : truth) {
    json::value v = parsed(text);
    EXPECT_EQ(store::page_truthy(&v), want) << text;
  }

  // A date without a time means midnight UTC, a number is cut to whole milliseconds, and true is
  // 1. The last four give no time; 9e15 lies beyond the 8.64e15 milliseconds a JavaScript date can
  // reach.
  json::value when = parsed(R"(["2026-06-10", 1781524800000.7, true, "", "soon", {}, 9e15])");
  const auto& w = when.get_array();
  EXPECT_EQ(store::page_time(&w[0]), 1'781'049'600'000);
  EXPECT_EQ(store::page_time(&w[1]), kNow);
  EXPECT_EQ(store::page_time(&w[2]), 1);
  for (std::size_t i = 3; i < w.size(); ++i) EXPECT_FALSE(store::page_time(&w[i])) << text_of(w[i]);
}

// Shared by the payment tests, so a change here moves their expected ids and sums. The odd records
// are deliberate cases: 2 has no time, 10 an unreadable one, 4 no method and 5 an empty one, and
// the amounts of 3 and 7 are texts that start with a number.
const char* const kPayments = R"([
  {"_id":"1","amount":1250,"method":"cash","status":"completed","createdAt":"2026-06-10T12:00:00Z"},
  {"_id":"2","amount":10,"method":"card","status":"pending","sourceType":"pos","notes":"till 1"},
  {"_id":"3","amount":"7.5 dollars","method":"bank_transfer_x","status":"completed","createdAt":"2026-05-20T12:00:00Z"},
  {"_id":"4","amount":2,"status":"completed","createdAt":"2025-11-15T12:00:00Z","invoiceId":"INV-AbC"},
  {"_id":"5","amount":3,"method":"","status":"completed","createdAt":"2025-12-15T12:00:00Z"},
  {"_id":"6","amount":4,"method":"cash","status":"failed","createdAt":"2026-06-11T12:00:00Z","reference":"Ünïcode REF"},
  {"_id":"7","amount":"12ABC","method":"cash","status":"completed","createdAt":"2026-01-15T12:00:00Z"},
  {"_id":"8","amount":1,"method":"cash","status":"completed","createdAt":"2026-02-15T12:00:00Z"},
  {"_id":"9","amount":1,"method":"cash","status":"completed","createdAt":"2026-03-15T12:00:00Z"},
  {"_id":"10","amount":1,"method":"cash","status":"completed","createdAt":"not a time"}
])";

std::string ids_of(const json::array& rows) {
  std::string out;
  for (const auto& r : rows) out += str(r, "_id") + " ";
  return out;
}

TEST(PaymentViews, FiguresSlicesAndTrendCountEveryPayment) {
  json::value docs = parsed(kPayments);
  const store::OrgDocs all(docs.get_array());
  // Paid sums the completed records: 1250 + 7.5 + 2 + 3 + 12 + 1 + 1 + 1 = 1277.5. "failed" is a
  // count, not a sum. Month takes completed money of June 2026, so the failed payment 6 adds
  // nothing.
  EXPECT_EQ(text_of(json::value(payment_figures(all, kNow))),
            R"({"count":10,"failed":1,"month":1250.0,"paid":1277.5,"pending":10.0,"pendingCount":1})");
  // The method's first underscore becomes a blank; none, or an empty one, is "UNKNOWN".
  EXPECT_EQ(text_of(json::value(payment_method_slices(all))),
            R"([{"name":"CASH","value":1265.0},{"name":"BANK TRANSFER_X","value":7.5},{"name":"UNKNOWN","value":5.0}])");
  // The last six months that have completed money, ascending; a time that reads as none is left out.
  EXPECT_EQ(text_of(json::value(payment_trend(all))),
            R"({"keys":["2025-12","2026-01","2026-02","2026-03","2026-05","2026-06"],"values":[3.0,12.0,1.0,1.0,7.5,1250.0]})");
}

TEST(PaymentViews, FiltersAndSearchesAsThePageDid) {
  json::value docs = parsed(kPayments);
  // The first three fields go into the query as they stand; "all" means no filter, and an empty
  // search matches every payment.
  struct Case {
    const char* status;
    const char* method;
    const char* search;
    const char* ids;
  };
  const Case cases[] = {
      {"all", "all", "250", "1 "},          // in the amount's text
      {"all", "credit_card", "", ""},       // no such method
      {"all", "all", "Till", "2 "},         // the notes, lower-cased
      {"all", "all", "inv-abc", "4 "},      // the invoice id, lower-cased
      {"all", "all", "ÜNÏ", "6 "},          // Unicode lower-casing
      {"all", "all", "abc", "4 7 "},        // every text lower-cased, the amount's "12ABC" among them
      {"all", "all", "abc inv", "4 "},      // every word, in any order
      {"all", "all", "pos", "2 "},          // the source type
      {"completed", "cash", "", "1 7 8 9 10 "},
      {"failed", "all", "", "6 "},
  };
  for (const auto& c : cases) {
    PaymentQuery q{c.status, c.method, c.search, {0, 25}};
    // The figures are worked out before the filters have any say: their count stays 10 even where
    // no row matches.
    json::object view = payments_view(store::OrgDocs(docs.get_array()), q, kNow);
    EXPECT_EQ(ids_of(view.at("rows").get_array()), c.ids) << c.status << " " << c.method << " " << c.search;
    // The figures stay those of every payment.
    EXPECT_EQ(view.at("figures").at("count"), 10) << c.search;
  }
}

TEST(PaymentViews, OnePageOfTheFilteredListWithItsCount) {
  json::value docs = parsed(kPayments);
  struct Case {
    std::uint64_t page, size;
    const char* ids;
    std::uint64_t served;
  };
  // Five payments match, which makes pages 0 and 1 at size 3. Page 9 is served as page 1, and a
  // size of 0 is taken as 1, so it neither divides by zero nor gives an empty page.
  const Case cases[] = {{0, 3, "1 7 8 ", 0}, {1, 3, "9 10 ", 1}, {9, 3, "9 10 ", 1}, {0, 0, "1 ", 0}};
  for (const auto& c : cases) {
    PaymentQuery q{"completed", "cash", "", {c.page, c.size}};
    json::object view = payments_view(store::OrgDocs(docs.get_array()), q, kNow);
    EXPECT_EQ(ids_of(view.at("rows").get_array()), c.ids) << c.page << "/" << c.size;
    EXPECT_EQ(view.at("total"), 5);
    EXPECT_EQ(view.at("page"), c.served);
  }
}

// i1 is past its due date and unpaid. i2 has no status, no due date and a line that is not an
// object. INV-3 has no _id, a total in text, and is paid although its due date is past. i4 has an
// empty status and a far due date.
const char* const kInvoices = R"([
  {"_id":"i1","invoiceId":"INV-1","total":100,"dueDate":"2026-01-01T00:00:00Z","status":"sent",
   "createdAt":"2026-06-02T12:00:00Z","customerName":"Chipo Stores","lines":[{"description":"Shelving"}]},
  {"_id":"i2","total":40,"createdAt":"2026-04-15T12:00:00Z","lines":["not a line"]},
  {"invoiceId":"INV-3","total":"60","status":"paid","dueDate":"2026-01-01","createdAt":"2026-04-20T12:00:00Z"},
  {"_id":"i4","total":5,"status":"","dueDate":"2099-01-01T00:00:00Z"}
])";

// Two of the five make rows: s1 still owes 200 of 300 and s2 has settled. s3 has no class fees, s4
// has a fee of zero, and the balance of s5 is not an object.
const char* const kStudents = R"([
  {"_id":"s1","firstName":"Tino","lastName":"M","studentNumber":"ST-1","className":"Grade 1",
   "feeBalance":{"hasClassFees":true,"feesPerTerm":300,"remainingBalance":200,"termLabel":"Term 2"}},
  {"_id":"s2","feeBalance":{"hasClassFees":true,"feesPerTerm":300,"remainingBalance":0,"className":"Form 1"}},
  {"_id":"s3","feeBalance":{"hasClassFees":false,"feesPerTerm":300}},
  {"_id":"s4","feeBalance":{"hasClassFees":true,"feesPerTerm":"0"}},
  {"_id":"s5","feeBalance":"none"}
])";

// p1 and p5 become collections. p2 has a zero amount, p3 is pending, and p4 has no source type.
const char* const kCollections = R"([
  {"_id":"p1","sourceType":"cashier","status":"completed","amount":25,"transactionId":"T-9","receivedBy":"Ann",
   "createdAt":"2026-06-01T12:00:00Z"},
  {"_id":"p2","sourceType":"pos","status":"completed","amount":0},
  {"_id":"p3","sourceType":"pos","status":"pending","amount":9},
  {"_id":"p4","status":"completed","amount":9},
  {"_id":"p5","sourceType":"pos","status":"completed","amount":"12.25","notes":"","reference":"R-1"}
])";

// Builds the merged list in a fixed order: invoices, school balances, collections. The tests pick
// rows by index, so the order of the three calls matters. The parsed values are members beside the
// rows and live as long as they do.
struct Merged {
  json::value invoices = parsed(kInvoices);
  json::value students = parsed(kStudents);
  json::value payments = parsed(kCollections);
  std::vector<Receivable> rows;
  Merged() {
    add_invoice_rows(store::OrgDocs(invoices.get_array()), rows);
    add_school_rows(students.get_array(), rows);
    add_collection_rows(store::OrgDocs(payments.get_array()), rows);
  }
};

TEST(ReceivableViews, MergesInvoicesSchoolBalancesAndCollectionsIntoItsFigures) {
  Merged m;
  std::string statuses, ids;
  for (const auto& r : m.rows) statuses += r.status + " ", ids += r.id + " ";
  // A missing and an empty status both become "draft". In the ids below, an invoice without _id
  // takes its invoiceId, and school and payment rows get a prefix that tells them from invoices.
  EXPECT_EQ(statuses, "sent draft paid draft outstanding paid collected collected ");
  EXPECT_EQ(ids, "i1 i2 INV-3 i4 school-s1 school-s2 payment-p1 payment-p5 ");
  // Unpaid invoices and the school balance still owed; collections count as paid.
  EXPECT_EQ(text_of(json::value(receivable_figures(m.rows, kNow))),
            R"({"collectionCount":2,"invoiceCount":4,"month":100.0,"overdue":100.0,"overdueCount":1,)"
            R"("paid":97.25,"paidCount":3,"schoolCount":2,"total":345.0})");
  // Invoices alone make the slices, so the school balances and collections are missing here. DRAFT
  // is 40 + 5.
  EXPECT_EQ(text_of(json::value(receivable_status_slices(m.rows))),
            R"([{"name":"SENT","value":100.0},{"name":"DRAFT","value":45.0},{"name":"PAID","value":60.0}])");
  // Invoices by month of creation: April is 40 + 60 and June is 100. i4 has no creation time and
  // is left out, and so is the 25 collected in June.
  EXPECT_EQ(text_of(json::value(receivable_trend(m.rows))), R"({"keys":["2026-04","2026-06"],"values":[100.0,100.0]})");

  const std::string now = "2026-06-15T12:00:00.000Z";
  EXPECT_EQ(text_of(json::value(receivable_json(m.rows[0], now))),
            R"({"_id":"i1","createdAt":"2026-06-02T12:00:00Z","customerEmail":"","customerName":"Chipo Stores",)"
            R"("description":"Shelving","dueDate":"2026-01-01T00:00:00Z","invoiceId":"INV-1","source":"invoice",)"
            R"("status":"sent","total":100.0})");
  // A school balance has no due date, so the current time passed in takes its place, and the
  // student number fills the email field.
  EXPECT_EQ(text_of(json::value(receivable_json(m.rows[4], now))),
            R"({"_id":"school-s1","className":"Grade 1","customerEmail":"ST-1","customerName":"Tino M",)"
            R"("description":"Term 2 school fees · Grade 1","dueDate":"2026-06-15T12:00:00.000Z","remaining":200.0,)"
            R"("source":"school_fee","status":"outstanding","studentNumber":"ST-1","termLabel":"Term 2","total":300.0})");
  // s2 has no term label, which leaves the leading blank, and its class name comes from the fee
  // balance because the student record has none.
  EXPECT_EQ(str(json::value(receivable_json(m.rows[5], now)), "description"), " school fees · Form 1");
  // The notes are empty, so the description falls back to the reference. The record has no
  // creation time, and the key is left out instead of being written empty.
  EXPECT_EQ(text_of(json::value(receivable_json(m.rows[7], now))),
            R"({"_id":"payment-p5","customerName":"POS sale","description":"R-1","receivedBy":"","remaining":0.0,)"
            R"("source":"pos","status":"collected","total":12.25})");
}

TEST(ReceivableViews, FiltersSearchesAndPagesTheMergedList) {
  Merged m;
  struct Case {
    const char* status;
    const char* search;
    const char* ids;
  };
  // Words are matched in lower case against the fields named beside the rows. "paid" covers paid
  // invoices and settled balances but not collections, although those count as paid in the
  // figures.
  const Case cases[] = {
      {"all", "chipo", "i1 "},                 // the customer
      {"all", "shelv", "i1 "},                 // the first line's description
      {"all", "st-1", "school-s1 "},           // the student number
      {"all", "12.25", "payment-p5 "},         // the amount's text
      {"all", "inv-3", "INV-3 "},              // the id
      {"all", "t-9", "payment-p1 "},           // a collection's reference
      {"draft", "", "i2 i4 "},                 // an empty status is a draft
      {"paid", "", "INV-3 school-s2 "},        // paid invoices and settled balances
      {"collected", "sale", "payment-p1 payment-p5 "},
  };
  for (const auto& c : cases) {
    ReceivableQuery q{c.status, c.search, {0, 25}};
    // The last argument is the text that stands in for a missing due date; any text will do here
    // because only ids and a count are compared.
    json::object view = receivables_view(m.rows, q, kNow, "now");
    EXPECT_EQ(ids_of(view.at("rows").get_array()), c.ids) << c.status << " " << c.search;
    EXPECT_EQ(view.at("figures").at("invoiceCount"), 4);
  }
  // Eight rows in pages of 3 leave two on page 2, the rows at index 6 and 7.
  json::object page = receivables_view(m.rows, ReceivableQuery{"all", "", {2, 3}}, kNow, "now");
  EXPECT_EQ(ids_of(page.at("rows").get_array()), "payment-p1 payment-p5 ");
  EXPECT_EQ(page.at("total"), 8);
  EXPECT_EQ(page.at("page"), 2);
  EXPECT_EQ(page.at("pageSize"), 3);
}

class PageCommands : public testing::BooksTest {};

TEST_F(PageCommands, ThePagesAnswerTheFiguresAndOnePageInTheListsOrder) {
  // Stores thirty payments with amounts 1 to 30. Each third one, starting with the first, is
  // pending, which gives 10 pending and 20 completed.
  for (int i = 0; i < 30; ++i)
    l.ok("finance_create_payment_cmd",
         R"({"data":{"amount":)" + std::to_string(i + 1) + R"(,"method":"cash","status":")" +
             (i % 3 == 0 ? "pending" : "completed") + R"(","transactionId":"T-)" + std::to_string(i) + "\"}}");
  json::value page = l.ok("finance_get_payments_page_cmd",
                          R"({"orgId":null,"status":"completed","method":"all","search":"","paging":{"page":1,"pageSize":8}})");
  EXPECT_EQ(page.at("total"), 20);
  EXPECT_EQ(page.at("page"), 1);
  const json::array& rows = page.at("rows").get_array();
  ASSERT_EQ(rows.size(), 8u);
  // Newest first, as the list command gives them.
  json::value all = l.ok("finance_get_payments_by_org_cmd", R"({"orgId":null})");
  // The expected order is taken from the list command and filtered here, so the page is checked
  // against the full list and not against fixed ids.
  std::vector<std::string> completed;
  for (const auto& p : all.get_array())
    if (str(p, "status") == "completed") completed.push_back(str(p, "_id"));
  // Page 1 at size 8 starts after the first eight completed payments, hence the offset.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(str(rows[i], "_id"), completed[8 + i]);
  // The figures count all thirty payments, while the total above counts the twenty that pass the
  // filter.
  EXPECT_EQ(page.at("figures").at("count"), 30);
  EXPECT_EQ(page.at("figures").at("pendingCount"), 10);
  // Arguments left out are the tab's defaults.
  EXPECT_EQ(l.ok("finance_get_payments_page_cmd", R"({"orgId":null})").at("total"), 30);
  EXPECT_EQ(l.ok("finance_get_payments_page_cmd", R"({"orgId":null,"search":"t-29"})").at("total"), 1);
  // Compares the two refusals with each other, so both commands must reject another organization
  // with the same words, whatever they are.
  EXPECT_EQ(l.fail("finance_get_payments_page_cmd", R"({"orgId":"another"})"),
            l.fail("finance_get_payments_by_org_cmd", R"({"orgId":"another"})"));

  l.ok("finance_create_invoice_cmd", R"({"data":{"customerName":"Open","total":10,"status":"sent"}})");
  l.ok("finance_create_invoice_cmd", R"({"data":{"customerName":"Settled","total":20,"status":"paid"}})");
  // The paid invoice is not offered, which leaves the open one. The size check below pins the
  // answer to three fields, so adding one to the command breaks it.
  json::value choices = l.ok("finance_get_payment_invoice_choices_cmd", R"({"orgId":null})");
  ASSERT_EQ(choices.get_array().size(), 1u);
  EXPECT_EQ(store::page_amount(&choices.get_array()[0].at("total")), 10);
  EXPECT_EQ(choices.get_array()[0].get_object().size(), 3u);

  json::value recv = l.ok("finance_get_receivables_page_cmd",
                          R"({"orgId":null,"status":"all","search":"","paging":{"page":0,"pageSize":25}})");
  // Two invoices and nothing else: the thirty payments created above add no rows to the
  // receivables.
  EXPECT_EQ(recv.at("total"), 2);
  json::value invoices = l.ok("finance_get_invoices_by_org_cmd", R"({"orgId":null,"range":{}})");
  // The rows must come in the order of the invoice list command.
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(str(recv.at("rows").get_array()[i], "_id"), str(invoices.get_array()[i], "_id"));
  EXPECT_EQ(recv.at("figures").at("invoiceCount"), 2);
  EXPECT_EQ(recv.at("figures").at("paidCount"), 1);
}

}  // namespace
}  // namespace vk::finance
