// What a sale puts: the organisation's items it sells and nothing of
// another organisation's, even where that one holds the same id ahead of
// it; a second line of one item goes on from what the first left.
#include <gtest/gtest.h>

#include <string>

#include "inventory/commands.hpp"
#include "pos/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

TEST(SaleDocuments, OnlyTheOrganisationsSoldItemsChange) {
  SalesHarness h{{&pos::register_commands, &inventory::register_commands}};
  const std::string org = h.sign_up_owner();
  h.put_docs("inventory_items", R"([{"_id":"tea","orgId":"other","name":"Tea","sku":"T-1","quantity":50},
                                    {"_id":"tea","orgId":")" + org + R"(","name":"Tea","sku":"T-1","quantity":10},
                                    {"_id":"bun","orgId":"other","name":"Bun","quantity":8},
                                    {"_id":"bun","orgId":")" + org + R"(","name":"Bun","quantity":5},
                                    {"_id":"jam","orgId":")" + org + R"(","name":"Jam","quantity":4}])");
  const json::array before = h.docs("inventory_items");
  auto order = h.ok("pos_create_order_cmd", R"({"data":{"items":[{"itemId":"tea","quantity":1},
                                                                   {"sku":"T-1","quantity":2},
                                                                   {"name":"bun","quantity":3}],"total":6}})");
  h.ok("pos_complete_order_cmd", R"({"input":{"orderId":")" + str(order, "_id") + R"(","method":"cash"}})");

  const json::array after = h.docs("inventory_items");
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i : {0u, 2u, 4u}) EXPECT_EQ(text(after[i]), text(before[i])) << i;
  EXPECT_EQ(text(*json::find(after[1], "quantity")), "7");
  EXPECT_EQ(text(*json::find(after[3], "quantity")), "2");
  std::string moved;
  for (const auto& m : h.docs("stock_movements"))
    moved += str(m, "itemId") + ":" + text(*json::find(m, "previousQuantity")) + ">" +
             text(*json::find(m, "newQuantity")) + " ";
  EXPECT_EQ(moved, "tea:10>9 tea:9>7 bun:5>2 ");
}

// An order that names a second organisation besides its own is completed
// where it stands: another organisation's order with the same id, ahead of
// it, is never written over.
TEST(SaleDocuments, TheCompletedOrderReplacesOnlyItself) {
  SalesHarness h{{&pos::register_commands, &inventory::register_commands}};
  const std::string org = h.sign_up_owner();
  h.put_docs("pos_orders", R"([{"_id":"o1","orgId":"other","status":"pending","total":1},
                               {"_id":"o1","orgId":")" + org + R"(","companyId":"other","status":"pending","total":2}])");
  const json::array before = h.docs("pos_orders");
  h.ok("pos_complete_order_cmd", R"({"input":{"orderId":"o1","method":"cash"}})");
  const json::array after = h.docs("pos_orders");
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(text(after[0]), text(before[0]));
  EXPECT_EQ(str(after[1], "status"), "completed");
}

}  // namespace
}  // namespace vk::testing
