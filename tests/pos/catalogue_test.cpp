// The till's products asked for a page at a time: priced items only, the
// location counts over all of them, a location or a search narrowing the
// page, and the pages covering the whole catalogue.
#include <gtest/gtest.h>

#include "pos/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Runs the product page command for a newly signed-up owner. Items are put straight into the
// store, so a test decides their exact fields, including ones of odd type.
class Catalogue : public ::testing::Test {
 protected:
  // The organisation id has to exist first, because the tests write it into the items they store.
  void SetUp() override { org = h.sign_up_owner(); }
  // Reads `data` without checking that it is there, so it suits calls that succeed; the signed-out
  // test calls the command itself.
  json::value page(const std::string& args) {
    auto reply = json::parse(h.call("pos_get_products_page_cmd", args));
    EXPECT_TRUE(reply.ok());
    return *json::find(*reply, "data");
  }
  // Keeps the order of the rows, so comparing the result checks the sorting as well.
  static std::string names(const json::value& data) {
    std::string out;
    for (const auto& d : json::find(data, "rows")->get_array()) out += str(d, "name") + ";";
    return out;
  }
  SalesHarness h{{&pos::register_commands}};
  std::string org;
};

TEST_F(Catalogue, PricedItemsByLocationAndSearch) {
  // Four of the six count: "c" has a price of 0 and "f" another organisation. A price in text, as
  // in "b", is still a price, and the blank location of "e" becomes "No location".
  h.put_docs("inventory_items", R"([
    {"_id":"a","orgId":")" + org + R"(","name":"Coke 500ml","price":1.5,"location":"Fridge"},
    {"_id":"b","orgId":")" + org + R"(","name":"Cooking oil 2L","price":"4.25","location":"Aisle 2"},
    {"_id":"c","orgId":")" + org + R"(","name":"Bread","price":0,"location":"Fridge"},
    {"_id":"d","orgId":")" + org + R"(","name":"Sprite 500ml","price":1.5,"location":"Fridge"},
    {"_id":"e","orgId":")" + org + R"(","name":"Airtime","price":2,"location":"  "},
    {"_id":"f","orgId":"other","name":"Coke 2L","price":3,"location":"Fridge"}])");
  auto all = page("{}");
  EXPECT_EQ(names(all), "Airtime;Coke 500ml;Cooking oil 2L;Sprite 500ml;");
  EXPECT_EQ(text(*json::find(all, "total")), "4");
  EXPECT_EQ(text(*json::find(all, "categories")),
            R"([{"id":"all","itemsCount":4,"title":"All Items"},{"id":"Fridge","itemsCount":2,"title":"Fridge"},)"
            R"({"id":"Aisle 2","itemsCount":1,"title":"Aisle 2"},{"id":"No location","itemsCount":1,"title":"No location"}])");

  EXPECT_EQ(names(page(R"({"category":"Fridge"})")), "Coke 500ml;Sprite 500ml;");
  EXPECT_EQ(names(page(R"({"category":"No location"})")), "Airtime;");
  // The search is split at spaces and ignores case, and an item must match both words: the oil has
  // "co" but not "500", the Sprite the reverse.
  EXPECT_EQ(names(page(R"({"search":"  CO  500 "})")), "Coke 500ml;");
  // The price can be searched as well as the name.
  EXPECT_EQ(names(page(R"({"search":"4.25"})")), "Cooking oil 2L;");
  auto none = page(R"({"category":"Fridge","search":"oil"})");
  EXPECT_EQ(names(none), "");
  // `total` counts what the filters leave, unlike the category counts.
  EXPECT_EQ(text(*json::find(none, "total")), "0");
  // The counts stay those of the whole catalogue whatever is searched.
  EXPECT_EQ(text(*json::find(none, "categories")), text(*json::find(all, "categories")));
}

TEST_F(Catalogue, PagesCoverTheWholeCatalogue) {
  json::array items;
  for (int i = 0; i < 130; ++i) {
    // Starting at 1000 keeps the numbers at four digits, so sorting by name gives the numeric
    // order that `want` expects.
    const std::string n = std::to_string(1000 + i);
    // The price starts at 1, since an item priced 0 would be left out.
    items.push_back(json::object{{"_id", "i" + n}, {"orgId", org}, {"name", "Item " + n}, {"price", 1 + i}});
  }
  h.put_docs("inventory_items", items);
  std::string seen;
  for (int p = 0; p < 3; ++p) seen += names(page(R"({"paging":{"page":)" + std::to_string(p) + R"(,"pageSize":50}})"));
  std::string want;
  for (int i = 0; i < 130; ++i) want += "Item " + std::to_string(1000 + i) + ";";
  EXPECT_EQ(seen, want);
  // A page past the end gives the last one: 130 items at 50 a page make pages 0 to 2, and page 2
  // holds the remaining 30.
  auto last = page(R"({"paging":{"page":9,"pageSize":50}})");
  EXPECT_EQ(text(*json::find(last, "page")), "2");
  EXPECT_EQ(json::find(last, "rows")->get_array().size(), 30u);
}

TEST_F(Catalogue, NeedsASignedInAccount) {
  h.sign_out();
  auto reply = json::parse(h.call("pos_get_products_page_cmd", "{}"));
  ASSERT_TRUE(reply.ok());
  EXPECT_EQ(text(*json::find(*reply, "success")), "false");
}

}  // namespace
}  // namespace vk::testing
