// The analytics commands over one signed-in organisation: the exact replies,
// the choice of the organisation, the binding of `input`, unreadable
// collections and the replies without a session.
#include <gtest/gtest.h>

#include "analytics/builders.hpp"
#include "analytics/commands.hpp"
#include "analytics/figures.hpp"
#include "analytics/scope.hpp"
#include "auth/accounts.hpp"
#include "auth/rights_gate.hpp"
#include "bridge/rights.hpp"
#include "finance/summary.hpp"
#include "store/paths.hpp"
#include "store/collections.hpp"
#include "store/journal.hpp"
#include "store/time.hpp"
#include "support/signed_in_harness.hpp"

namespace vk::analytics {
namespace {

using testing::text_of;

// Tests refer to the commands by position, so the order is fixed: 0 is the overview, 1 to 4 are
// the panels, and 5 is the reports page, the one whose input has a range and no organisation.
constexpr const char* kCommands[] = {
    "analytics_get_overview_analytics_cmd",  "analytics_get_inventory_and_pos_analytics_cmd",
    "analytics_get_finance_analytics_cmd",   "analytics_get_hr_analytics_cmd",
    "analytics_get_marketing_analytics_cmd", "analytics_get_reports_page_data_cmd",
};

// Money is written as doubles (0.0) and counts as integers (0), which the exact comparison keeps
// apart. The keys stand in alphabetical order.
const std::string kEmptyOverview =
    R"({"cashierRevenue":0.0,"customers":0,"expenses":0.0,"income":0.0,"inventoryLowStock":0,"inventoryOutOfStock":0,)"
    R"("inventoryTotalItems":0,"netIncome":0.0,"orders":0,"ordersThisMonth":0,"posRevenue":0.0,"posRevenueThisMonth":0.0,)"
    R"("revenue":0.0,"sales":0.0,"totalExpenses":0.0,"totalRevenue":0.0})";
// Unlike the overview, the panels send counts and money as ready text, money with two decimals,
// and only the progress values as numbers.
const std::string kZeroInventory =
    R"({"inventory":{"inStock":"0","inventoryProgress":0,"lowStock":"0","lowStockProgress":0,"outOfStock":"0",)"
    R"("totalItems":"0"},"pos":{"ordersThisMonth":"0","ordersToday":"0","posOrdersProgress":0,)"
    R"("posRevenueProgress":0,"revenue":"0.00","revenueThisMonth":"0.00","revenueToday":"0.00","totalOrders":"0"}})";
const std::string kZeroFinance =
    R"({"expenses":{"expenses":"0.00","expensesProgress":0,"invoicesPaid":"0","invoicesProgress":0,)"
    R"("paymentsProgress":0,"pendingPayments":"0.00"},"refunds":{"invoicesPaid":"0","invoicesProgress":0},)"
    R"("revenue":{"cashierRevenue":"0.00","invoiceRevenue":"0.00","overdueInvoices":"0","pendingExpenses":"0",)"
    R"("posRevenue":"0.00","profit":"0.00","profitProgress":0,"revenueProgress":0,"totalExpenses":"0.00",)"
    R"("totalRevenue":"0.00"}})";
// These figures do not depend on stored data: the same text is expected for an empty organisation
// and for a filled one.
const std::string kEngagement =
    R"("engagement":{"emailOpens":"810720","emailProgress":81,"landingPageProgress":53,)"
    R"("landingPageVisits":"26640","socialEngagement":"235632","socialProgress":79})";

std::string ok(const std::string& data) { return R"({"success":true,"data":)" + data + "}"; }
// The error goes in unescaped, so it must hold no quotes or backslashes. This is the reply of a
// handler that ran and failed, as opposed to a "REJECTED: " call whose arguments did not bind.
std::string failed(const std::string& error) { return R"({"success":false,"error":")" + error + R"("})"; }

// Signs up one owner and keeps the organisation's id, which tests weave into their documents and
// inputs. The store starts without business records, so each test puts in what it needs.
class AnalyticsCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    org = h.register_owner({.email = "owner@figures.test", .password = "correct horse battery", .firstName = "Ada"},
                           "Figures");
  }
  // Replaces each {org} marker, five characters long, with the real id. The loop ends because the
  // id itself does not contain the marker.
  void put(const char* collection, std::string docs) {
    for (std::size_t at; (at = docs.find("{org}")) != std::string::npos;) docs.replace(at, 5, org);
    h.put_docs(collection, docs);
  }
  testing::SignedInHarness h{{&register_commands}};
  std::string org;
};

TEST_F(AnalyticsCommands, AnEmptyOrganisationHasZeroFigures) {
  std::string month = store::now_iso().substr(0, 7);
  EXPECT_EQ(h.call(kCommands[0]), ok(kEmptyOverview));
  EXPECT_EQ(h.call(kCommands[1]), ok(kZeroInventory));
  EXPECT_EQ(h.call(kCommands[2]), ok(kZeroFinance));
  // The owner's own member record is the one member; it carries no createdAt.
  EXPECT_EQ(h.call(kCommands[3]),
            ok(R"({"activities":{"interviewsProgress":0,"interviewsScheduled":"0","leavesApproved":"0",)"
               R"("leavesProgress":0,"trainingProgress":0,"trainingSessions":"0"},"employees":{"employees":"1",)"
               R"("employeesProgress":1,"newHires":"1","newHiresProgress":10}})"));
  EXPECT_EQ(h.call(kCommands[4]),
            ok(R"({"affiliate":{"affiliateLeads":"0","affiliateProgress":0,"campaignsProgress":0,)"
               R"("mediumCampaigns":"0","referralsProgress":0,"websiteReferrals":"0"},"campaign":{)"
               R"("activeCampaigns":"0","activeCampaignsProgress":0,"adSpend":"0.00","adSpendProgress":0,)"
               R"("leadsGenerated":"0","leadsProgress":0},)" + kEngagement + "}"));
  json::value reports = h.ok(kCommands[5]);
  EXPECT_EQ(text_of(reports.at("summary")),
            R"({"cashierRevenue":0.0,"expenses":0.0,"financeRevenue":0.0,"inventoryItems":0,"lowStock":0,)"
            R"("netIncome":0.0,"outOfStock":0,"posOrders":0,"posRevenue":0.0,"totalRevenue":0.0})");
  // Without input the range is 30d, and its trend has six months even when there is nothing to
  // plot.
  EXPECT_EQ(reports.at("trend").as_array().size(), 6u);
  EXPECT_EQ(text_of(reports.at("topProducts")), "[]");
  EXPECT_EQ(text_of(reports.at("paymentMix")), "[]");
}

TEST_F(AnalyticsCommands, TheOrganisationIsAlwaysTheSessions) {
  // Expected revenue is 10 + 5 = 15: a record may name its organisation by orgId or companyId and
  // give its total as text, while the 99 of the other organisation stays out.
  put("invoices", R"([{"orgId":"{org}","status":"paid","total":10},{"orgId":"other","status":"paid","total":99},
                      {"companyId":"{org}","status":"paid","total":"5"}])");
  const std::string own = R"({"input":{"orgId":")" + org + R"("}})";
  for (const char* body : {"{}", R"({"input":null})", R"({"input":{}})", R"({"input":{"orgId":null,"x":1}})"})
    EXPECT_EQ(h.ok(kCommands[0], body).at("revenue"), json::value(15.0)) << body;
  EXPECT_EQ(h.call(kCommands[0], own), h.call(kCommands[0]));
  // The reports command is left out of this loop because its input has no organisation field.
  for (int i = 0; i < 5; ++i) {
    // An empty orgId counts as a foreign one, not as a missing one. The array form binds by
    // position, so ["other"] also sets orgId and must be refused just the same.
    for (const char* other : {R"({"input":{"orgId":"other"}})", R"({"input":{"orgId":""}})", R"({"input":["other"]})"})
      EXPECT_EQ(h.call(kCommands[i], other), failed("Cannot access another organization")) << kCommands[i];
    // A value of the wrong shape is turned away while binding, before the organisation is looked
    // at.
    EXPECT_EQ(h.call(kCommands[i], R"({"input":"x"})"),
              std::string("REJECTED: invalid args `input` for command `") + kCommands[i] +
                  "`: invalid type: string \"x\", expected struct AnalyticsOrgInput");
  }
  EXPECT_EQ(h.call(kCommands[5], R"({"input":5})"),
            "REJECTED: invalid args `input` for command `analytics_get_reports_page_data_cmd`: invalid type: "
            "integer `5`, expected struct ReportsPageInput");
  for (const char* body : {"{}", R"({"input":null})", R"({"input":{"range":null}})"})
    EXPECT_EQ(h.ok(kCommands[5], body).at("range"), json::value("30d")) << body;
  // The range is echoed exactly as sent, in upper case too.
  EXPECT_EQ(h.ok(kCommands[5], R"({"input":{"range":"7D"}})").at("range"), json::value("7D"));
}

TEST_F(AnalyticsCommands, WithoutASessionTheHeadlineFiguresAreZeroAndThePanelsFail) {
  h.sign_out();
  std::string zeros = kEmptyOverview;
  // Without a session the zeros are written as integers, so the doubles in the expected text are
  // turned from 0.0 into 0.
  for (std::size_t at; (at = zeros.find("0.0")) != std::string::npos;) zeros.replace(at, 3, "0");
  // With no session there is nothing to compare the orgId with, so a foreign one brings zeros and
  // not a refusal.
  EXPECT_EQ(h.call(kCommands[0], R"({"input":{"orgId":"anything"}})"), ok(zeros));
  EXPECT_EQ(h.call(kCommands[1]), ok(kZeroInventory));
  // Commands 2 to 4 cover finance, staff and marketing.
  for (int i = 2; i < 5; ++i) EXPECT_EQ(h.call(kCommands[i]), failed("Not signed in"));
  // The range is still echoed, but the trend is an empty list here, not a row of months at zero.
  EXPECT_EQ(h.call(kCommands[5], R"({"input":{"range":"12m"}})"),
            ok(R"({"paymentMix":[],"range":"12m","summary":{"cashierRevenue":0,"expenses":0,"financeRevenue":0,)"
               R"("inventoryItems":0,"lowStock":0,"netIncome":0,"outOfStock":0,"posOrders":0,"posRevenue":0,)"
               R"("totalRevenue":0},"topProducts":[],"trend":[]})"));
}

TEST_F(AnalyticsCommands, AnUnreadableCollectionCountsAsEmptyAndNothingIsWritten) {
  // Income is 25 - 5 = 20: the amount given as text is read, and the failed payment is added with
  // its sign, its status playing no part.
  put("payments", R"([{"orgId":"{org}","amount":"25"},{"orgId":"{org}","amount":-5,"status":"failed"}])");
  put("pos_orders", R"([{"orgId":"{org}","status":"completed","total":4}])");
  h.corrupt("invoices");
  json::value o = h.ok(kCommands[0]);
  EXPECT_EQ(o.at("income"), json::value(20.0));
  EXPECT_EQ(o.at("sales"), json::value(4.0));
  // The first 16 characters are exactly the opening of a successful reply, which is enough to show
  // that the finance panel survives the damaged collection.
  EXPECT_EQ(h.call(kCommands[2]).substr(0, 16), R"({"success":true,)");
  h.uncorrupt("invoices");
  // After the collection is made readable again it must hold what it held before, which is
  // nothing: computing figures may not replace a damaged collection.
  EXPECT_TRUE(h.docs("invoices").empty());
  EXPECT_EQ(h.docs("payments").size(), 2u);
}

// Figures on a fixed clock: 2025-06-15 at noon UTC.
class FiguresOnAClock : public AnalyticsCommands {
 protected:
  // The base must run first, since putting documents needs the organisation's id.
  void SetUp() override {
    AnalyticsCommands::SetUp();
    // Separates the two ways of counting. Both require the exact status "paid", so "Paid" with 7
    // is left out. Analytics revenue reads text totals too, 300 + 100.5 = 400.5, while the finance
    // figures take number totals only, 300.
    put("invoices", R"([
      {"orgId":"{org}","status":"paid","total":300,"createdAt":"2025-06-10T09:00:00.000Z"},
      {"orgId":"{org}","status":"paid","total":"100.5","date":"2025-04-20T00:00:00.000Z"},
      {"orgId":"{org}","status":"sent","total":1000},
      {"orgId":"{org}","status":"overdue","total":250,"createdAt":"2025-06-01T00:00:00.000Z"},
      {"orgId":"{org}","status":"Paid","total":7},
      {"orgId":"other","status":"paid","total":9999,"createdAt":"2025-06-10T09:00:00.000Z"}])");
    // Approved amounts are 100 + 60 + 9 = 169 and finance adds the pending 40 for 209. The
    // rejected 500 is in neither sum, yet its category makes it count towards ad spend.
    put("expenses", R"([
      {"orgId":"{org}","status":"approved","amount":100,"date":"2025-06-12T00:00:00.000Z"},
      {"orgId":"{org}","status":"pending","amount":40,"createdAt":"2025-05-20T00:00:00.000Z"},
      {"orgId":"{org}","status":"rejected","amount":500,"category":"Digital Marketing","date":"2025-06-12T00:00:00.000Z"},
      {"orgId":"{org}","status":"approved","amount":60,"category":"ADVERTISING","date":"2024-12-01T00:00:00.000Z"},
      {"orgId":"{org}","status":"approved","amount":9,"category":"Ads"}])");
    put("payments", R"([{"orgId":"{org}","amount":500,"status":"completed"},{"orgId":"{org}","amount":"25"}])");
    // The cases sit on the edges of the periods: an order completed on the clock's day but created
    // the day before, one completed in the last second of May, one still pending and one with no
    // date. Items vary too, with a quantity as text, a missing name and an empty name.
    put("pos_orders", R"([
      {"orgId":"{org}","status":"completed","total":"19.99","completedAt":"2025-06-15T08:00:00.000Z",
       "paymentMethod":"cash","items":[{"name":"Tea","quantity":2,"price":1.5}]},
      {"orgId":"{org}","status":"completed","total":5,"completedAt":"2025-06-15T01:00:00.000Z",
       "createdAt":"2025-06-14T20:00:00.000Z","paymentMethod":"cash","items":[{"name":"Tea","quantity":1,"price":2}]},
      {"orgId":"{org}","status":"completed","total":20,"completedAt":"2025-06-08T12:00:00.000Z",
       "paymentMethod":"card","items":[{"name":"Cake","quantity":"2.5","price":4}]},
      {"orgId":"{org}","status":"pending","total":50,"createdAt":"2025-06-10T00:00:00.000Z"},
      {"orgId":"{org}","status":"completed","total":7},
      {"orgId":"{org}","status":"completed","total":30,"completedAt":"2025-05-31T23:59:59.000Z",
       "items":[{"quantity":1,"price":30},{"name":"","quantity":1,"price":0}]}])");
    put("inventory_items", R"([
      {"orgId":"{org}","quantity":3,"reorderLevel":2},{"orgId":"{org}","quantity":0},
      {"orgId":"{org}","quantity":8,"reorderLevel":10},{"orgId":"{org}","quantity":50},
      {"orgId":"{org}","quantity":8,"reorderLevel":"7"}])");
  }
  // The clock is handed in, which the commands do not allow, so the figures come from the
  // functions directly. Being dereferenced at once, the result must be a success.
  std::string overview() { return text_of(*overview_analytics(h.app(), h.session(), std::nullopt, now)); }
  std::string stock_and_register() {
    return text_of(*inventory_pos_analytics(h.app(), h.session(), std::nullopt, now));
  }
  std::string reports(const char* range) { return text_of(reports_page_data(h.app(), h.session(), range, now)); }
  std::int64_t now = *store::parse_iso_millis("2025-06-15T12:00:00");
};

// Overview totals combine as sales 400.5 + 81.99 = 482.49, total revenue 300 + 81.99 = 381.99 and
// net 381.99 - 209 = 172.99. The month's takings keep their raw double tail, which shows that this
// field is sent unrounded.
TEST_F(FiguresOnAClock, OverviewAndRegister) {
  // revenue 300 + 100.5; approved 100 + 60 + 9; income 525; completed 19.99 + 5 + 20 + 7 + 30;
  // June orders: 19.99, 5, 20 and the pending one (4); June takings 19.99 + 5 + 20 added as doubles.
  // The books as finance counts them: invoices by their number totals (300),
  // the completed orders, approved and pending expenses (209).
  EXPECT_EQ(overview(),
            R"({"cashierRevenue":0.0,"customers":0,"expenses":169.0,"income":525.0,"inventoryLowStock":3,)"
            R"("inventoryOutOfStock":1,"inventoryTotalItems":5,"netIncome":172.99,"orders":6,"ordersThisMonth":4,)"
            R"("posRevenue":81.99,"posRevenueThisMonth":44.989999999999995,"revenue":400.5,"sales":482.49,)"
            R"("totalExpenses":209.0,"totalRevenue":381.99})");
  // The register panel counts completed orders only: 5 against the overview's 6, and 3 against 4
  // for June. Today's takings are 19.99 + 5 = 24.99, so the day follows completedAt. The two also
  // differ on low stock, 2 here and 3 there for the same five items, so they must not be merged
  // under one rule.
  EXPECT_EQ(stock_and_register(),
            R"({"inventory":{"inStock":"4","inventoryProgress":5,"lowStock":"2","lowStockProgress":40,)"
            R"("outOfStock":"1","totalItems":"5"},"pos":{"ordersThisMonth":"3","ordersToday":"2",)"
            R"("posOrdersProgress":5,"posRevenueProgress":8,"revenue":"81.99","revenueThisMonth":"44.99",)"
            R"("revenueToday":"24.99","totalOrders":"5"}})");
}

TEST_F(FiguresOnAClock, ReportsOfEachPeriod) {
  // 7d: June 9 to 15: the two orders of the 15th, the paid invoice of the 10th, the expense of the 12th
  // and, as finance counts them, the undated expense of 9 (in every period).
  EXPECT_EQ(reports("7d"),
            R"({"paymentMix":[{"amount":24.99,"count":2,"method":"cash"}],"range":"7d","summary":{)"
            R"("cashierRevenue":0.0,"expenses":109.0,"financeRevenue":300.0,"inventoryItems":5,"lowStock":2,)"
            R"("netIncome":215.99,"outOfStock":1,"posOrders":2,"posRevenue":24.99,"totalRevenue":324.99},)"
            R"("topProducts":[{"name":"Tea","quantity":3,"revenue":5.0}],)"
            R"("trend":[{"cashierRevenue":0.0,"expenses":9.0,"financeRevenue":0.0,"label":"Jan 25","posRevenue":0.0},)"
            R"({"cashierRevenue":0.0,"expenses":9.0,"financeRevenue":0.0,"label":"Feb 25","posRevenue":0.0},)"
            R"({"cashierRevenue":0.0,"expenses":9.0,"financeRevenue":0.0,"label":"Mar 25","posRevenue":0.0},)"
            R"({"cashierRevenue":0.0,"expenses":9.0,"financeRevenue":0.0,"label":"Apr 25","posRevenue":0.0},)"
            R"({"cashierRevenue":0.0,"expenses":49.0,"financeRevenue":0.0,"label":"May 25","posRevenue":30.0},)"
            R"({"cashierRevenue":0.0,"expenses":109.0,"financeRevenue":300.0,"label":"Jun 25",)"
            R"("posRevenue":44.989999999999995}]})");
  // 30d: from May 17: also the order of June 8 (card) and of May 31 (no method), the pending expense.
  const std::string thirty =
      R"({"paymentMix":[{"amount":30.0,"count":1,"method":"other"},{"amount":24.99,"count":2,"method":"cash"},)"
            R"({"amount":20.0,"count":1,"method":"card"}],"range":"30d","summary":{"cashierRevenue":0.0,)"
            R"("expenses":149.0,"financeRevenue":300.0,"inventoryItems":5,"lowStock":2,"netIncome":225.99,)"
            R"("outOfStock":1,"posOrders":4,"posRevenue":74.99,"totalRevenue":374.99},)"
            R"("topProducts":[{"name":"Unknown","quantity":1,"revenue":30.0},)"
            R"({"name":"Cake","quantity":2,"revenue":10.0},{"name":"Tea","quantity":3,"revenue":5.0},)"
      R"({"name":"","quantity":1,"revenue":0.0}],"trend":[{)";
  // Compared up to the start of the trend only, whose months the 7d case has already fixed.
  EXPECT_EQ(reports("30d").substr(0, thirty.size()), thirty);
  // 90d: from March 1, three trend months; 12m: from June 2024, twelve.
  json::value q = *json::parse(reports("90d"));
  EXPECT_EQ(text_of(q.at("summary").at("financeRevenue")), "300.0");  // a total as text counts nowhere in finance
  EXPECT_EQ(q.at("trend").as_array().size(), 3u);
  // The trend counts back in whole months from June, so three months begin in April although the
  // period itself reaches back to March.
  EXPECT_EQ(q.at("trend").as_array()[0].at("label"), json::value("Apr 25"));
  json::value y = *json::parse(reports("12m"));
  // 100 + 40 + 60 + 9: the year is long enough to take in the expense of December 2024.
  EXPECT_EQ(text_of(y.at("summary").at("expenses")), "209.0");  // with December's 60
  EXPECT_EQ(y.at("trend").as_array()[0].at("label"), json::value("Jul 24"));
  // An unknown range falls back to the figures of 30d and still echoes the text that was sent, so
  // the expected value is that report with its range replaced.
  EXPECT_EQ(*json::parse(reports("bogus")), [&] {
    json::value v = *json::parse(reports("30d"));
    v.as_object()["range"] = "bogus";
    return v;
  }());
}

TEST_F(FiguresOnAClock, PanelFigures) {
  // The search in task names ignores case and counts one task in both groups: the first name is an
  // interview and a training, giving 1 and 2. A name that is a number is passed over.
  put("tasks", R"([{"orgId":"{org}","name":"Interview and TRAINING plan"},{"orgId":"{org}","name":"training day"},
                   {"orgId":"{org}","name":7}])");
  // Three contacts give three leads, but just one has a non-empty list of deals, which matches the
  // single affiliate lead. An empty list and an object do not qualify.
  put("contacts", R"([{"orgId":"{org}","deals":[{"v":1}]},{"orgId":"{org}","deals":[]},{"orgId":"{org}","deals":{}}])");
  // Two separate counts that both come to 2: names containing "campaign" in either case whatever
  // their status, and projects with status active whatever their name.
  put("projects", R"([{"orgId":"{org}","name":"Summer Campaign","status":"active"},{"orgId":"{org}","status":"active"},
                      {"orgId":"{org}","name":"campaign b","status":"done"}])");
  auto users = h.docs("users");
  // The two dates lie on either side of a 30-day limit, so a shift of the window in either
  // direction would change the count of new hires.
  users.push_back(json::object{{"orgId", org}, {"createdAt", "2025-05-17T12:00:00.000Z"}});  // 29 days
  users.push_back(json::object{{"orgId", org}, {"createdAt", "2025-05-15T12:00:00.000Z"}});  // 31 days
  users.push_back(json::object{{"orgId", org}});
  h.put_docs("users", users);
  put("leave_requests", R"([{"orgId":"{org}","status":"Approved"},{"orgId":"{org}","status":"Approved"},
                            {"orgId":"{org}","status":"Pending"},{"orgId":"other","status":"Approved"}])");

  // Pending payments are the sent 1000 and the overdue 250. Two invoices count as paid, though the
  // revenue shows only the 300 whose total is a number.
  EXPECT_EQ(text_of(*finance_analytics(h.app(), h.session(), std::nullopt)),
            R"({"expenses":{"expenses":"169.00","expensesProgress":0,"invoicesPaid":"2","invoicesProgress":1,)"
            R"("paymentsProgress":6,"pendingPayments":"1250.00"},"refunds":{"invoicesPaid":"2","invoicesProgress":1},)"
            R"("revenue":{"cashierRevenue":"0.00","invoiceRevenue":"300.00","overdueInvoices":"1","pendingExpenses":"1",)"
            R"("posRevenue":"81.99","profit":"172.99","profitProgress":0,"revenueProgress":0,"totalExpenses":"209.00",)"
            R"("totalRevenue":"381.99"}})");
  // Of the owner (signed up after the clock's day) and three more, the one of
  // 29 days ago is the new hire; approved leave is counted from the requests.
  EXPECT_EQ(text_of(*hr_analytics(h.app(), h.session(), std::nullopt, now)),
            R"({"activities":{"interviewsProgress":3,"interviewsScheduled":"1","leavesApproved":"2",)"
            R"("leavesProgress":2,"trainingProgress":3,"trainingSessions":"2"},"employees":{"employees":"4",)"
            R"("employeesProgress":2,"newHires":"1","newHiresProgress":10}})");
  // Ad spend is 500 + 60 = 560: marketing and advertising categories match in either case and
  // whatever the status, while "Ads" with 9 does not.
  EXPECT_EQ(text_of(*marketing_analytics(h.app(), h.session(), std::nullopt)),
            R"({"affiliate":{"affiliateLeads":"1","affiliateProgress":0,"campaignsProgress":0,)"
            R"("mediumCampaigns":"2","referralsProgress":1,"websiteReferrals":"3"},"campaign":{)"
            R"("activeCampaigns":"2","activeCampaignsProgress":10,"adSpend":"560.00","adSpendProgress":19,)"
            R"("leadsGenerated":"3","leadsProgress":0},)" + kEngagement + "}");
}

TEST_F(FiguresOnAClock, OddAmountsAreWrittenAsTheyAdd) {
  // Replaces the orders of the fixture with a single one whose total reads as NaN and whose
  // quantity reads as infinity, both accepted as numeric text.
  put("pos_orders", R"([{"orgId":"{org}","status":"completed","total":"nan","completedAt":"2025-06-15T08:00:00.000Z",
                         "items":[{"name":"X","quantity":"inf","price":1}]}])");
  json::value o = *json::parse(overview());
  // JSON has no NaN, so such a number is written as null. Sales are affected as well, because
  // 400.5 plus NaN is NaN.
  for (const char* key : {"posRevenue", "posRevenueThisMonth", "sales"}) EXPECT_TRUE(o.at(key).is_null()) << key;
  json::value s = *json::parse(stock_and_register());
  // As text the value can be spelled out, and the progress falls to 0 rather than carrying NaN
  // into an integer.
  EXPECT_EQ(s.at("pos").at("revenue"), json::value("NaN"));
  EXPECT_EQ(s.at("pos").at("posRevenueProgress"), json::value(0));
  // An infinite quantity is held at the largest 64-bit integer, and the infinite revenue is
  // written as null.
  EXPECT_EQ(text_of(json::parse(reports("7d"))->at("topProducts")),
            R"([{"name":"X","quantity":9223372036854775807,"revenue":null}])");
}

}  // namespace
}  // namespace vk::analytics

#include <sys/inotify.h>
#include <unistd.h>

#include <map>

namespace vk::analytics {
namespace {

// Opens of each collection file while one command runs, seen by inotify.
std::map<std::string, int> opens_during(testing::SignedInHarness& h, const char* command) {
  // Non-blocking, so that the reading loop below ends with -1 once the queue is drained instead of
  // waiting for another event.
  int fd = inotify_init1(IN_NONBLOCK);
  EXPECT_GE(fd, 0);
  // The watch has to stand before the command runs, as earlier opens are not reported. It covers
  // the folder, so files are told apart by the name in the event.
  EXPECT_GE(inotify_add_watch(fd, h.root().db().c_str(), IN_OPEN), 0);
  EXPECT_EQ(h.call(command).substr(0, 16), R"({"success":true,)") << command;
  std::map<std::string, int> opens;
  // inotify writes records that begin with an inotify_event, so the byte buffer must be aligned
  // for that type before the cast.
  alignas(inotify_event) char buf[16384];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
    for (char* p = buf; p < buf + n;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      // Events about the watched folder itself carry no name and are skipped.
      if (e->len) ++opens[e->name];
      // Records vary in size: len is the room taken by the name, padding included, so both parts
      // must be added to land on the next record.
      p += sizeof(inotify_event) + e->len;
    }
  close(fd);
  return opens;
}

TEST_F(FiguresOnAClock, AMemberWithoutFinanceSeesNoCompanyMoney) {
  // Moves the session from the owner to a plain member of the same organisation, so the calls
  // below are made with the member's rights.
  h.sign_in_linked_member({.email = "till@figures.test", .password = "correct horse battery", .firstName = "Tino"}, org);
  json::value o = *json::parse(overview());
  // Withheld figures are left out entirely. A zero would read as a real amount, and the order
  // count stays because it is not money.
  for (const char* key : {"expenses", "income", "posRevenue", "posRevenueThisMonth", "revenue", "sales"})
    EXPECT_FALSE(o.as_object().contains(key)) << key;
  EXPECT_EQ(text_of(o.at("orders")), "6");
  // The finance panel is the finance module's: the dispatcher refuses it.
  h.registry().set_gate(auth::check_right);
  EXPECT_EQ(h.rejection("analytics_get_finance_analytics_cmd"), bridge::module_not_enabled("finance"));

  // Given the finance module, the member sees them.
  auth::OfflineUserPatch grant;
  // The patch restates role and company next to the module list, so the member remains an ordinary
  // user of this organisation.
  grant.metadata = json::object{{"role", "user"}, {"companyId", org}, {"allowedModules", json::array{"finance"}}};
  ASSERT_TRUE(auth::update_offline_user(store::secrets_dir(h.app()), h.user_id(), grant).ok());
  // The member has not signed in again, so the rights are looked up at the time of the call and
  // not fixed at sign-in.
  EXPECT_TRUE(json::parse(overview())->as_object().contains("income"));
  EXPECT_TRUE(finance_analytics(h.app(), h.session(), std::nullopt).ok());
  EXPECT_EQ(h.call("analytics_get_finance_analytics_cmd").substr(0, 16), R"({"success":true,)");
}

// One revenue, one net: a day of sales at the till and at the cashier, with
// a refund, an invoice and expenses reads the same on the finance summary,
// the reports, the dashboard's headline figures and its finance panel.
TEST_F(AnalyticsCommands, RevenueAndNetAreTheSameOnEveryPage) {
  // Taken once, so that the records share one moment and fall into the same day and month.
  const std::string today = store::now_iso();
  // Works on its own copy of the text and fills in {now}, also five characters long. The remaining
  // {org} markers are left for put.
  auto dated = [&](std::string docs) {
    for (std::size_t at; (at = docs.find("{now}")) != std::string::npos;) docs.replace(at, 5, today);
    return docs;
  };
  // Only the 8.72 counts: a refunded order is not a completed one. At the cashier the refund is
  // stored as a negative amount and simply adds, 60.75 - 12.62 = 48.13.
  put("pos_orders", dated(R"([{"orgId":"{org}","status":"completed","total":8.72,"completedAt":"{now}"},
                              {"orgId":"{org}","status":"refunded","total":5,"completedAt":"{now}"}])"));
  put("cashier_transactions", dated(R"([{"orgId":"{org}","type":"sale","amount":60.75,"createdAt":"{now}"},
                                        {"orgId":"{org}","type":"refund","amount":-12.62,"createdAt":"{now}"}])"));
  put("invoices", dated(R"([{"orgId":"{org}","status":"paid","total":44,"createdAt":"{now}"}])"));
  put("expenses", dated(R"([{"orgId":"{org}","status":"approved","amount":55,"date":"{now}"},
                            {"orgId":"{org}","status":"pending","amount":4900,"date":"{now}"}])"));
  // Revenue is 8.72 + 48.13 + 44 = 100.85. Expenses include the pending one, 55 + 4900 = 4955, so
  // the net is 100.85 - 4955 = -4854.15.
  const std::string revenue = "100.85", net = "-4854.15";

  json::value summary = *finance::financial_summary(h.app(), h.session(), std::nullopt, std::nullopt, std::nullopt);
  json::value reports = h.ok(kCommands[5]).at("summary");
  json::value overview = h.ok(kCommands[0]);
  json::value panel = h.ok(kCommands[2]).at("revenue");
  // Pages may add the same amounts in a different order, so the doubles are compared after
  // formatting to cents. The panel's figures are already text and are compared as they are.
  auto cents = [](const json::value& v) { return money_text(v.to_number<double>()); };
  EXPECT_EQ(cents(summary.at("totalRevenue")) + " " + cents(summary.at("netIncome")), revenue + " " + net);
  EXPECT_EQ(cents(reports.at("totalRevenue")) + " " + cents(reports.at("netIncome")), revenue + " " + net);
  EXPECT_EQ(cents(overview.at("totalRevenue")) + " " + cents(overview.at("netIncome")), revenue + " " + net);
  EXPECT_EQ(std::string(panel.at("totalRevenue").as_string()) + " " + std::string(panel.at("profit").as_string()), revenue + " " + net);
  EXPECT_EQ(cents(reports.at("cashierRevenue")), "48.13");
}

TEST_F(AnalyticsCommands, EachCommandReadsEachOfItsCollectionsOnce) {
  for (const char* c : {"invoices", "expenses", "payments", "pos_orders", "inventory_items", "tasks", "contacts",
                        "projects", "leave_requests"})
    put(c, R"([{"orgId":"{org}","status":"paid"}])");
  ASSERT_TRUE(store::checkpoint(h.app()));  // the files hold them, to be opened
  // Lists for each command the collections it may open. A change that makes a command read another
  // collection has to be entered here, or the check at the end of the loop fails.
  const std::map<std::string, std::vector<std::string>> reads = {
      {kCommands[0], {"invoices", "expenses", "payments", "pos_orders", "inventory_items"}},
      {kCommands[1], {"inventory_items", "pos_orders"}},
      {kCommands[2], {"invoices", "expenses", "pos_orders"}},
      {kCommands[3], {"users", "tasks", "leave_requests"}},
      {kCommands[4], {"contacts", "projects", "expenses"}},
      {kCommands[5], {"pos_orders", "invoices", "expenses", "inventory_items"}},
  };
  for (const auto& [command, collections] : reads) {
    auto opens = opens_during(h, command.c_str());
    for (const auto& c : collections) {
      std::string file = store::collection_file_name(c);
      // A file that was not opened is absent from the map and reads as 0, so this catches a
      // missing read as well as a repeated one.
      EXPECT_EQ(opens[file], 1) << command << " " << file;
      // Expected files are struck off, so whatever is left in the map was opened without being
      // listed.
      opens.erase(file);
    }
    // Only names that look like collection or JSON files count as a failure; other files in the
    // folder may be opened freely.
    for (const auto& [file, n] : opens)
      if (file.find("collection") != std::string::npos || file.find(".json") != std::string::npos)
        ADD_FAILURE() << command << " also opened " << file << " " << n << " times";
  }
}

}  // namespace
}  // namespace vk::analytics
