// Bulk import of items (matched by sku) and suppliers (matched by name).
#include <gtest/gtest.h>

#include "inventory/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

class BulkImport : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  std::string items(const std::string& rows, bool update) {
    return h.call("inventory_bulk_upsert_items_cmd", R"({"rows":)" + rows + R"(,"options":{"updateExisting":)" +
                                                         (update ? "true" : "false") + "}}");
  }
  SalesHarness h{{&inventory::register_commands}};
  std::string org;
};

TEST_F(BulkImport, ItemsAreCreatedMatchedAndCounted) {
  h.put_docs("inventory_items", R"([{"_id":"c1","companyId":")" + org + R"(","sku":"A","name":"Old","quantity":1},
                                    {"_id":"s1","orgId":")" + org + R"(","sku":" B ","name":"Spaced"},
                                    {"_id":"x1","orgId":"other","sku":"C","name":"Theirs"}])");
  const std::string rows = R"([
    {"sku":" A ","name":" Apple ","price":2},
    {"sku":"B","name":"Bread","quantity":"7"},
    {"sku":"C","name":"Cheese","quantity":null,"location":"Cold","ignored":1},
    {"sku":"C","name":"Cheese again","quantity":4},
    {"sku":"D","name":""},
    {"name":"No sku"},
    {"sku":5,"name":"Numeric sku"},
    "not a row"])";
  EXPECT_EQ(items(rows, true),
            R"({"success":true,"data":{"created":2,"updated":2,"skipped":4,"errors":["Skipped row missing sku or name: D",)"
            R"("Skipped row missing sku or name: ","Skipped row missing sku or name: ","Skipped row missing sku or name: "]}})");
  auto docs = h.docs("inventory_items");
  ASSERT_EQ(docs.size(), 5u);
  // Matched through companyId alone: merged, given the orgId, quantity reset to 0.
  EXPECT_EQ(text(docs[0]), R"({"_id":"c1","companyId":")" + org + R"(","name":"Apple","orgId":")" + org +
                               R"(","price":2,"quantity":0,"sku":"A"})");
  EXPECT_EQ(str(docs[3], "sku"), "B");
  EXPECT_EQ(text(*json::find(docs[3], "quantity")), "\"7\"");
  EXPECT_EQ(str(docs[4], "name"), "Cheese again");
  EXPECT_EQ(text(*json::find(docs[4], "quantity")), "4");
  EXPECT_EQ(str(docs[4], "location"), "Cold");
  EXPECT_EQ(str(docs[2], "name"), "Theirs");
}

TEST_F(BulkImport, WithoutUpdateExistingMatchesAreSkippedUnchanged) {
  h.put_docs("inventory_items", R"([{"_id":"a","orgId":")" + org + R"(","sku":"A","name":"Old"}])");
  EXPECT_EQ(items(R"([{"sku":"A","name":"New"},{"sku":"N","name":"N"},{"sku":"N","name":"N2"}])", false),
            R"({"success":true,"data":{"created":1,"updated":0,"skipped":2,"errors":[]}})");
  EXPECT_EQ(str(h.docs("inventory_items")[0], "name"), "Old");
  EXPECT_EQ(items("[]", false), R"({"success":true,"data":{"created":0,"updated":0,"skipped":0,"errors":[]}})");
  EXPECT_EQ(h.call("inventory_bulk_upsert_items_cmd", R"({"rows":[],"options":[true,false]})"),
            "REJECTED: invalid args `options` for command `inventory_bulk_upsert_items_cmd`: "
            "invalid length 2, expected fewer elements in array");
}

TEST_F(BulkImport, SuppliersGetTheirStatusAndTimes) {
  EXPECT_EQ(h.call("inventory_bulk_upsert_suppliers_cmd",
                   R"({"rows":[{"name":"Acme","status":"inactive","city":"Harare"},{"name":" "},{"name":"Bolt","status":"Inactive"}],"options":{}})"),
            R"({"success":true,"data":{"created":2,"updated":0,"skipped":1,"errors":["Skipped row missing supplier name"]}})");
  auto docs = h.docs("suppliers");
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(str(docs[0], "status"), "inactive");
  EXPECT_EQ(str(docs[1], "status"), "active");
  EXPECT_EQ(str(docs[0], "createdAt").size(), 24u);
  const std::string created = str(docs[0], "createdAt");
  h.call("inventory_bulk_upsert_suppliers_cmd", R"({"rows":[{"name":"Acme"}],"options":{"updateExisting":true}})");
  docs = h.docs("suppliers");
  EXPECT_EQ(str(docs[0], "status"), "active");
  EXPECT_EQ(str(docs[0], "createdAt"), created);
  EXPECT_EQ(str(docs[0], "city"), "Harare");
}

}  // namespace
}  // namespace vk::testing
