// The cashier register asked for a page at a time: which transactions are in
// view (dates, category, payment type, type, search), the figures over all
// of them, and the pages covering the whole view.
#include <gtest/gtest.h>

#include "finance/books_fixture.hpp"

namespace vk::finance {
namespace {

using testing::str;
using testing::text_of;
using testing::with_org;

class CashierViewTest : public testing::BooksTest {
 protected:
  json::value view(const std::string& args) { return l.ok("finance_get_cashier_view_cmd", args); }
  // Joins the ids in the order received, each followed by a space, so one string comparison checks
  // both which transactions are in view and how they are sorted.
  static std::string rows(const json::value& v) {
    std::string out;
    for (const auto& d : v.at("rows").get_array()) out += str(d, "_id") + " ";
    return out;
  }
};

TEST_F(CashierViewTest, FiltersSearchAndFiguresOverTheWholeView) {
  // x1 has the type and time of s1 but belongs to another organisation; if it leaked in, its 999
  // would upset the figures as well as the rows. The refund's amount is text and must still count
  // as 15.
  l.put("cashier_transactions", with_org(R"([
      {"_id":"s1","orgId":"{org}","type":"sale","amount":40,"accountCategoryId":"cash","accountCategory":"Cash","paymentTypeId":"fees","paymentType":"Tuition","studentName":"Tariro Moyo","createdAt":"2026-03-02T10:00:00.000Z"},
      {"_id":"r1","orgId":"{org}","type":"refund","amount":"15","accountCategoryId":"cash","accountCategory":"Cash","paymentTypeId":"general-sale","paymentType":"General Sale","createdAt":"2026-03-03T10:00:00.000Z"},
      {"_id":"d1","orgId":"{org}","type":"deposit","amount":100,"accountCategoryId":"bank","accountCategory":"","description":"Float","createdAt":"2026-03-01T10:00:00.000Z"},
      {"_id":"n1","orgId":"{org}","type":"sale","amount":5,"description":"No time"},
      {"_id":"x1","orgId":"other","type":"sale","amount":999,"createdAt":"2026-03-02T10:00:00.000Z"}])", org));
  auto all = view("{}");
  // Newest first by creation time, with n1, which has none, at the end.
  EXPECT_EQ(rows(all), "r1 s1 d1 n1 ");
  // Money in is 40 + 100 + 5 = 145 and money out 15, so the net is 130 and the average 130 / 4 =
  // 32.5. A refund lowers its own group: Cash is 40 - 15 = 25, and General Sale, holding just the
  // refund, is -15. d1 and n1 make up the 105 under Other. Both lists run from the largest value
  // down.
  EXPECT_EQ(text_of(all.at("figures")),
            R"({"average":32.5,"byCategory":[{"name":"Other","value":105.0},{"name":"Cash","value":25.0}],)"
            R"("byPaymentType":[{"name":"Other","value":105.0},{"name":"Tuition","value":40.0},{"name":"General Sale","value":-15.0}],)"
            R"("count":4,"moneyIn":145.0,"moneyOut":15.0,"net":130.0,"refunds":15.0,"withdrawals":0.0})");

  // The payment type is matched by its id: "fees" finds s1, whose type is named Tuition. Search
  // ignores case and outer spaces and looks beyond the student's name. Its words must meet in one
  // transaction: "moyo" is in s1 and "general" in r1, so the two together find nothing.
  struct Case { const char* args; const char* want; } cases[] = {
      {R"({"type":"sale"})", "s1 n1 "},
      {R"({"category":"cash"})", "r1 s1 "},
      {R"({"paymentType":"fees"})", "s1 "},
      {R"({"search":"  MOYO "})", "s1 "},
      {R"({"search":"general"})", "r1 "},
      {R"({"search":"moyo  tariro"})", "s1 "},     // the words in any order and spacing
      {R"({"search":"moyo general"})", ""},
      // From the start of 2 March to the end of 2 March: a transaction without a time stays.
      {R"({"from":1772409600000,"to":1772495999999})", "s1 n1 "},
      {R"({"type":"withdrawal"})", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rows(view(c.args)), c.want) << c.args;
  // The figures follow the filter: the two sales give 40 + 5 = 45, without the deposit that raised
  // money in to 145 above.
  auto sales = view(R"({"type":"sale"})");
  EXPECT_EQ(text_of(sales.at("figures").at("moneyIn")), "45.0");
  EXPECT_EQ(text_of(sales.at("total")), "2");
}

// Money out of the drawer is told apart: a refund takes back a sale, a
// withdrawal is money spent (charcoal bought from the drawer).
TEST_F(CashierViewTest, FiguresTellRefundsFromMoneySpent) {
  l.put("cashier_transactions", with_org(R"([
      {"_id":"s1","orgId":"{org}","type":"sale","amount":60},
      {"_id":"r1","orgId":"{org}","type":"refund","amount":"5"},
      {"_id":"w1","orgId":"{org}","type":"withdrawal","amount":18.25},
      {"_id":"w2","orgId":"{org}","type":"withdrawal","amount":"1.75"}])", org));
  // Withdrawals are 18.25 + 1.75 = 20, the second amount being text, and money out is 20 + 5 = 25.
  // Narrowing the view to one type brings the other figure to zero.
  struct Case { const char* args; const char* refunds; const char* withdrawals; const char* out; } cases[] = {
      {"{}", "5.0", "20.0", "25.0"},
      {R"({"type":"refund"})", "5.0", "0.0", "5.0"},
      {R"({"type":"withdrawal"})", "0.0", "20.0", "20.0"},
      {R"({"type":"sale"})", "0.0", "0.0", "0.0"},
  };
  for (const auto& c : cases) {
    const auto f = view(c.args).at("figures");
    EXPECT_EQ(text_of(f.at("refunds")), c.refunds) << c.args;
    EXPECT_EQ(text_of(f.at("withdrawals")), c.withdrawals) << c.args;
    EXPECT_EQ(text_of(f.at("moneyOut")), c.out) << c.args;
  }
}

TEST_F(CashierViewTest, SchoolPaymentsAloneWithWhatTheyCollected) {
  // Only a boolean true marks a school payment, so e (false), f (the text "true") and g (no mark)
  // stay out. c has no amount: it adds nothing to the sum but still counts as a transaction.
  l.put("cashier_transactions", with_org(R"([
      {"_id":"a","orgId":"{org}","isSchoolPayment":true,"amount":200,"type":"sale","createdAt":"2026-03-05T10:00:00.000Z"},
      {"_id":"b","orgId":"{org}","isSchoolPayment":true,"amount":50,"type":"refund","createdAt":"2026-03-04T10:00:00.000Z"},
      {"_id":"c","orgId":"{org}","isSchoolPayment":true,"type":"sale","createdAt":"2026-03-03T10:00:00.000Z"},
      {"_id":"d","orgId":"{org}","isSchoolPayment":true,"amount":"-30","type":"withdrawal","createdAt":"2026-03-02T10:00:00.000Z"},
      {"_id":"e","orgId":"{org}","isSchoolPayment":false,"amount":999,"type":"sale"},
      {"_id":"f","orgId":"{org}","isSchoolPayment":"true","amount":5,"type":"sale"},
      {"_id":"g","orgId":"{org}","amount":5,"type":"sale"}])", org));
  // Pages count from 0. Two of the four school payments fit on this one, while total and collected
  // are taken over the four.
  auto school = view(R"({"schoolOnly":true,"paging":{"page":0,"pageSize":2}})");
  EXPECT_EQ(rows(school), "a b ");
  // 200 less the refund of 50 and the withdrawal of 30 (its sign as typed aside).
  EXPECT_EQ(text_of(school.at("total")) + " " + text_of(school.at("collected")), "4 120.0");
  // The collected sum belongs to the school view and is absent from a plain one.
  EXPECT_FALSE(view("{}").as_object().contains("collected"));
}

TEST_F(CashierViewTest, PagesCoverTheView) {
  json::array txs;
  for (int i = 0; i < 120; ++i) {
    // One sale per second, padded to two digits so that the times are valid and sort as text: i =
    // 75 gives 00:01:15.
    const std::string at = "2026-01-01T00:" + std::string(i / 60 < 10 ? "0" : "") + std::to_string(i / 60) + ":" +
                           (i % 60 < 10 ? "0" : "") + std::to_string(i % 60) + ".000Z";
    txs.push_back(json::object{{"_id", "t" + std::to_string(i)}, {"orgId", org}, {"type", "sale"}, {"amount", 1}, {"createdAt", at}});
  }
  l.put_docs("cashier_transactions", txs);
  std::string seen;
  // Pages of 50, 50 and 20 rows; joined, they must give each sale once, newest first, so a gap or
  // an overlap at a page's edge shows.
  for (int p = 0; p < 3; ++p) seen += rows(view(R"({"paging":{"page":)" + std::to_string(p) + R"(,"pageSize":50}})"));
  std::string want;
  for (int i = 119; i >= 0; --i) want += "t" + std::to_string(i) + " ";
  EXPECT_EQ(seen, want);
  // The last page holds 20 rows, yet the count is that of the whole view.
  EXPECT_EQ(text_of(view(R"({"paging":{"page":2,"pageSize":50}})").at("figures").at("count")), "120");
}

}  // namespace
}  // namespace vk::finance
