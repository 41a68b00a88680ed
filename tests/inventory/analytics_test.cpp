// The Analytics tab's figures over every item, sale and movement: the
// period's orders and sales, days, value bands, categories and top sellers.
#include <gtest/gtest.h>

#include "inventory/analytics.hpp"
#include "support/command_harness.hpp"

namespace vk::inventory {
namespace {

using testing::text_of;

// Feeds inventory_analytics parsed arrays of items, orders and movements directly, without a
// command or a session, and compares each part of its answer as text. The last argument holds the
// length of the period in days and the current time in milliseconds, where a length of 0 means all
// time. One set of records is evaluated for a month and for all time, so the differences show what
// the period leaves out; the second test checks the cap on the number of days.
json::array docs(const char* text) { return json::parse(text).value().get_array(); }

TEST(InventoryAnalytics, CountsEveryRecordOfThePeriod) {
  // Oil has its figures as strings, which must count like numbers. Bread is the only item with a
  // reorder level.
  const json::array items = docs(R"([
      {"name":"Bread","quantity":10,"price":4,"reorderLevel":12,"category":"Bakery"},
      {"name":"Oil","quantity":"3","price":"60","category":"Pantry"},
      {"name":"Sugar","quantity":20,"price":30},
      {"name":"Rolls","quantity":5,"price":2,"category":"Bakery"}])");
  // Now is 2026-03-31T00:00:00Z; the last 30 days begin on 1 March.
  const json::array orders = docs(R"([
      {"status":"completed","total":40,"createdAt":"2026-03-30T10:00:00.000Z","items":[{"itemId":"b","name":"Bread","price":4,"quantity":10}]},
      {"status":"completed","total":"120","createdAt":"2026-03-30T12:00:00.000Z","items":[{"name":"Oil","price":60,"quantity":2},{"itemId":"b","name":"Bread","price":4,"quantity":1}]},
      {"status":"pending","total":999,"createdAt":"2026-03-29T12:00:00.000Z"},
      {"status":"completed","total":7,"createdAt":"2026-01-01T12:00:00.000Z","items":[{"itemId":"s","price":7,"quantity":1}]},
      {"status":"completed","total":5,"createdAt":"no time"}])");
  const json::array moves = docs(R"([
      {"type":"IN","quantity":12,"createdAt":"2026-03-02T08:00:00.000Z"},
      {"type":"OUT","quantity":"2","createdAt":"2026-03-02T09:00:00.000Z"},
      {"type":"ADJUST","quantity":50,"createdAt":"2026-03-03T09:00:00.000Z"}])");
  const std::int64_t now = 1774915200000;  // 2026-03-31T00:00:00Z
  const json::object month = inventory_analytics(store::OrgDocs(items), store::OrgDocs(orders), store::OrgDocs(moves), {30, now});
  // Stock value is 10*4 + 3*60 + 20*30 + 5*2 = 830. Bread is low, as 10 does not exceed its level
  // of 12. The pending order counts among the 3 orders but adds nothing to sales, which are 40 +
  // 120 = 160 from the completed ones.
  EXPECT_EQ(text_of(month.at("figures")), R"({"items":4,"low":1,"orders":3,"sales":160.0,"value":830.0})");
  // The pending order's day, 29 March, does not appear, so it does not open a day in the trend.
  EXPECT_EQ(text_of(month.at("trend")), R"({"a":[160.0],"b":[0.0],"days":["2026-03-30"]})");
  // Goods in are under a and goods out under b. The adjustment goes into neither, yet its day is
  // still listed, with zeros.
  EXPECT_EQ(text_of(month.at("movements")), R"({"a":[12.0,0.0],"b":[2.0,0.0],"days":["2026-03-02","2026-03-03"]})");
  // The bands add up to 4, one place for each item.
  EXPECT_EQ(text_of(month.at("bands")), "[2,0,1,0,1]");
  // Largest quantity first. The two Bakery items are added together, 10 + 5 = 15, and Sugar, which
  // has no category, falls under Uncategorized.
  EXPECT_EQ(text_of(month.at("categories")),
            R"([{"name":"Uncategorized","quantity":20.0},{"name":"Bakery","quantity":15.0},{"name":"Pantry","quantity":3.0}])");
  // Ranked by revenue, not quantity: Oil earns 2*60 = 120 and comes before Bread with 11*4 = 44.
  // Bread's two lines are joined by itemId; Oil's line has none and is keyed by its name.
  EXPECT_EQ(text_of(month.at("top")),
            R"([{"key":"Oil","name":"Oil","quantity":2.0,"revenue":120.0},{"key":"b","name":"Bread","quantity":11.0,"revenue":44.0}])");
  // All time: every order with a time, the January sale's line without a name "Unknown".
  const json::object all = inventory_analytics(store::OrgDocs(items), store::OrgDocs(orders), store::OrgDocs(moves), {0, now});
  // January's 7 joins the 160 to make 167. The order whose time cannot be read stays out even for
  // all time, so there are 4 orders and not 5.
  EXPECT_EQ(text_of(all.at("figures").at("orders")) + " " + text_of(all.at("figures").at("sales")), "4 167.0");
  EXPECT_EQ(text_of(all.at("top").get_array()[2]), R"({"key":"s","name":"Unknown","quantity":1.0,"revenue":7.0})");
}

TEST(InventoryAnalytics, KeepsTheLastFourteenDays) {
  json::array orders;
  for (int d = 1; d <= 20; ++d)
    orders.push_back(json::object{{"status", "completed"}, {"total", d},
                                  {"createdAt", "2026-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d) + "T10:00:00.000Z"}});
  // The current time is 0 here, and orders dated long after it still count, because a period of 0
  // days sets no bounds.
  const json::object out = inventory_analytics(store::OrgDocs(json::array{}), store::OrgDocs(orders), store::OrgDocs(json::array{}), {0, 0});
  const auto& days = out.at("trend").at("days").get_array();
  EXPECT_EQ(days.size(), 14u);
  // Twenty days have sales, and the first six are dropped, leaving the 7th to the 20th with the
  // oldest first.
  EXPECT_EQ(text_of(days.front()) + " " + text_of(days.back()), R"("2026-03-07" "2026-03-20")");
}

}  // namespace
}  // namespace vk::inventory
