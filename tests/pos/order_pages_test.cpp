// The history and the register one page at a time: every order is searched
// and counted, newest first, and only the page shown travels.
#include <gtest/gtest.h>

#include "pos/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

class OrderPages : public ::testing::Test {
 protected:
  void SetUp() override {
    org = h.sign_up_owner();
    // 120 orders, one a minute; every third refunded, the tenth without a
    // status, the fortieth at table "Patio"; and one of another organisation.
    std::string docs = "[";
    for (int i = 0; i < 120; ++i) {
      const std::string n = std::to_string(i);
      char at[32];
      std::snprintf(at, sizeof at, "2026-03-01T%02d:%02d:00.000Z", i / 60, i % 60);
      docs += std::string(i ? "," : "") + R"({"_id":"id)" + n + R"(","orgId":")" + org + R"(","orderId":"ORD-)" +
              std::to_string(1000 + i) + R"(","createdAt":")" + at + "\"" +
              (i == 10 ? "" : i % 3 == 0 ? R"(,"status":"refunded")" : R"(,"status":"completed")") +
              (i == 40 ? R"(,"tableNumber":"Patio")" : "") + R"(,"createdBy":"u)" + std::to_string(i % 2) +
              R"(","createdByName":"stored","completedByName":"Kim"})";
    }
    docs += R"(,{"_id":"theirs","orgId":"other","orderId":"ORD-1005","createdAt":"2027-01-01T00:00:00.000Z"}])";
    h.put_docs("pos_orders", docs);
    h.put_docs("users", R"([{"clerkId":"u1","publicMetadata":{"fullName":"Tendai Moyo"}}])");
  }
  json::value page(const std::string& cmd, const std::string& search, const std::string& status, int at, int size) {
    return h.ok(cmd, R"({"search":")" + search + R"(","status":")" + status + R"(","paging":{"page":)" +
                         std::to_string(at) + R"(,"pageSize":)" + std::to_string(size) + "}}");
  }
  static std::string keys(const json::value& p) {
    std::string out;
    for (const auto& o : p.at("rows").get_array()) out += str(o, "orderId") + " ";
    return out;
  }
  SalesHarness h{{&pos::register_commands}};
  std::string org;
};

TEST_F(OrderPages, HistoryFindsAnyOrderNewestFirstAndCountsThemAll) {
  json::value first = page("pos_get_orders_page_cmd", "", "All", 0, 3);
  EXPECT_EQ(keys(first), "ORD-1119 ORD-1118 ORD-1117 ");
  EXPECT_EQ(text(first.at("total")) + " " + text(first.at("all")), "120 120");
  EXPECT_EQ(text(first.at("statuses")), R"(["completed","refunded"])");  // in the list's order, newest first

  struct Case { const char* search; const char* status; int at; const char* want; int total; } cases[] = {
      {"ord-1003", "All", 0, "ORD-1003 ", 1},      // an old sale, far beyond the newest 50
      {" PATIO ", "All", 0, "ORD-1040 ", 1},       // the table, trimmed and lower-cased
      {"", "completed", 0, "ORD-1119 ORD-1118 ", 80},  // no status reads as completed
      {"ord-100", "refunded", 0, "ORD-1009 ORD-1006 ", 4},
      {"", "All", 99, "ORD-1001 ORD-1000 ", 120},  // past the last page: the last page
      {"nothing", "All", 0, "", 0},
  };
  for (const auto& c : cases) {
    json::value p = page("pos_get_orders_page_cmd", c.search, c.status, c.at, 2);
    EXPECT_EQ(keys(p), c.want) << c.search << " " << c.status;
    EXPECT_EQ(text(p.at("total")), std::to_string(c.total)) << c.search << " " << c.status;
    EXPECT_EQ(text(p.at("all")), "120");
  }
  h.sign_out();
  EXPECT_EQ(h.fail("pos_get_orders_page_cmd", "{}"), "Not signed in");
}

TEST_F(OrderPages, RegisterCountsWhoCompletedWhatOverEveryOrder) {
  json::value p = page("pos_get_register_page_cmd", "", "", 0, 2);
  EXPECT_EQ(keys(p), "ORD-1119 ORD-1118 ");
  EXPECT_EQ(text(p.at("total")), "120");
  // ORD-1119 was sold by u1, whose name is looked up again.
  EXPECT_EQ(str(p.at("rows").get_array()[0], "createdByName"), "Tendai Moyo");
  EXPECT_EQ(str(p.at("rows").get_array()[1], "createdByName"), "stored");
  // 120 orders: 40 refunded, one without a status (counted completed).
  EXPECT_EQ(text(p.at("people")), R"([{"completed":0,"name":"Tendai Moyo"},{"completed":80,"name":"Kim"},)"
                                  R"({"completed":0,"name":"stored"}])");
  json::value tendai = page("pos_get_register_page_cmd", "tendai", "", 0, 100);
  EXPECT_EQ(text(tendai.at("total")), "60");
  EXPECT_EQ(text(page("pos_get_register_page_cmd", "ord-1000", "", 0, 5).at("total")), "1");
}

TEST_F(OrderPages, NewestFirstWhateverTheStoredOrderEqualTimesAsStored) {
  h.put_docs("pos_orders", R"([
    {"_id":"a","orgId":")" + org + R"(","orderId":"A","createdAt":"2026-01-02T00:00:00.000Z","status":"held"},
    {"_id":"b","orgId":")" + org + R"(","orderId":"B","createdAt":"2026-01-03T00:00:00.000Z","createdByName":"Kim"},
    {"_id":"c","orgId":")" + org + R"(","orderId":"C","createdAt":"2026-01-02T00:00:00.000Z","status":"refunded","createdByName":"Ann"},
    {"_id":"d","orgId":")" + org + R"(","orderId":"D","status":"void","completedByName":"Ann"}])");
  for (int size : {1, 2, 4}) {
    std::string all;
    for (int at = 0; at * size < 4; ++at) all += keys(page("pos_get_orders_page_cmd", "", "All", at, size));
    EXPECT_EQ(all, "B A C D ") << size;
  }
  EXPECT_EQ(text(page("pos_get_orders_page_cmd", "", "All", 0, 1).at("statuses")), R"(["completed","held","refunded","void"])");
  EXPECT_EQ(text(page("pos_get_register_page_cmd", "", "", 0, 1).at("people")),
            R"([{"completed":0,"name":"Kim"},{"completed":0,"name":"—"},{"completed":0,"name":"Ann"}])");
}

}  // namespace
}  // namespace vk::testing
