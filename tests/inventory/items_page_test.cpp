// Items a page at a time: what a search and a stock filter find, the orders
// the tab offers, pages covering every item, and figures over all of them.
#include <gtest/gtest.h>

#include "inventory/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Checks the paged item command by storing whole item documents, asking for a page as the
// signed-up owner and comparing the answer with a hand-worked string. Rows are flattened to their
// names in reply order, so one comparison covers both which items came back and how they were
// sorted. The owner's organisation id is known after SetUp, which is why the documents are put
// together inside the tests.
class ItemsPage : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  // Ends each name with ";", so an empty list gives "" and a missing or extra row shows up in the
  // comparison. `list` picks another array of the same shape, such as "lowest" in the figures.
  std::string names(const json::value& page, const char* list = "rows") {
    std::string out;
    for (const auto& d : page.at(list).get_array()) out += str(d, "name") + ";";
    return out;
  }
  json::value page(const std::string& args) { return h.ok("inventory_get_items_page_cmd", args); }
  SalesHarness h{{&inventory::register_commands}};
  std::string org;
};

TEST_F(ItemsPage, SearchesFiltersAndOrders) {
  h.put_docs("inventory_items", R"([
    {"_id":"a","orgId":")" + org + R"(","name":"Bread","sku":"BR-1","quantity":2,"reorderLevel":5,"price":1.5,"createdAt":"2026-01-03"},
    {"_id":"b","orgId":")" + org + R"(","name":"Cooking oil","sku":"OIL-2","quantity":0,"reorderLevel":4,"price":4,"location":"Shelf B","createdAt":"2026-01-01"},
    {"_id":"c","orgId":")" + org + R"(","name":"Milk","sku":"MK-3","quantity":"30","reorderLevel":5,"price":"0.9","createdAt":"2026-01-02"},
    {"_id":"d","orgId":")" + org + R"(","name":"Sugar","sku":5,"price":2},
    {"_id":"x","orgId":"other","name":"Bread rolls","quantity":9}])");
  // " bR- " finds sku BR-1, so the search is trimmed and ignores case, while "5" does not find
  // Sugar's numeric sku. Bread (2 of reorder level 5) is both in stock and low; Sugar has no
  // quantity and counts as out.
  struct Case { const char* args; const char* want; } cases[] = {
      {"{}", "Bread;Cooking oil;Milk;Sugar;"},
      {R"({"search":" bR- "})", "Bread;"},
      {R"({"search":"shelf b"})", "Cooking oil;"},
      {R"({"search":"5"})", ""},
      {R"({"filter":"in"})", "Bread;Milk;"},
      {R"({"filter":"low"})", "Bread;Cooking oil;"},
      {R"({"filter":"out"})", "Cooking oil;Sugar;"},
      {R"({"filter":"out","search":"sug"})", "Sugar;"},
      {R"({"sort":"quantity"})", "Milk;Bread;Cooking oil;Sugar;"},
      {R"({"sort":"price"})", "Cooking oil;Sugar;Bread;Milk;"},
      {R"({"sort":"recent"})", "Bread;Milk;Cooking oil;Sugar;"},
  };
  for (const auto& c : cases) EXPECT_EQ(names(page(c.args)), c.want) << c.args;
}

TEST_F(ItemsPage, FiguresCountEveryItemWhateverIsShown) {
  h.put_docs("inventory_items", R"([
    {"_id":"a","orgId":")" + org + R"(","name":"Bread","quantity":2,"reorderLevel":5,"price":1.5,"createdAt":"2026-01-03"},
    {"_id":"b","orgId":")" + org + R"(","name":"Oil","quantity":0,"reorderLevel":4,"price":4,"createdAt":"2026-01-01"},
    {"_id":"c","orgId":")" + org + R"(","name":"Milk","quantity":"30","reorderLevel":5,"price":"0.9","createdAt":"2026-01-02"},
    {"_id":"d","orgId":")" + org + R"(","name":"Salt","reorderLevel":3}])");
  const json::value p = page(R"({"search":"milk","paging":{"page":0,"pageSize":1}})");
  EXPECT_EQ(text(p.at("total")), "1");
  const json::value& f = p.at("figures");
  EXPECT_EQ(text(f.at("items")), "4");
  EXPECT_EQ(text(f.at("inStock")), "2");
  EXPECT_EQ(text(f.at("low")), "2");  // Salt has no quantity: not low, but out
  EXPECT_EQ(text(f.at("out")), "2");
  // Bread gives 2 * 1.5 = 3, Oil 0 * 4 = 0 and Milk 30 * 0.9 = 27, with Milk's figures read from
  // text.
  EXPECT_DOUBLE_EQ(f.at("value").to_number<double>(), 3 + 27);
  EXPECT_DOUBLE_EQ(f.at("quantity").to_number<double>(), 32);
  // Salt has no price and stays out of the divisor: 6.4 / 3, not 6.4 / 4.
  EXPECT_DOUBLE_EQ(f.at("averagePrice").to_number<double>(), (1.5 + 4 + 0.9) / 3);
  EXPECT_EQ(names(f, "lowest"), "Oil;Bread;");
  EXPECT_EQ(names(f, "newest"), "Bread;Milk;Oil;Salt;");
}

TEST_F(ItemsPage, PagesCoverEveryItem) {
  json::array all;
  // Numbering from 100 keeps the names equally long, so name order matches number order; "Item 10"
  // would sort before "Item 2".
  for (int i = 0; i < 60; ++i)
    all.push_back(json::object{{"_id", "i" + std::to_string(i)}, {"orgId", org}, {"name", "Item " + std::to_string(100 + i)}});
  h.put_docs("inventory_items", all);
  std::string seen;
  // Pages count from 0 and hold 24, 24 and 12 rows, so a gap or an overlap at a page edge would
  // change the joined string.
  for (int p = 0; p < 3; ++p) seen += names(page(R"({"paging":{"page":)" + std::to_string(p) + R"(,"pageSize":24}})"));
  std::string want;
  for (int i = 0; i < 60; ++i) want += "Item " + std::to_string(100 + i) + ";";
  EXPECT_EQ(seen, want);
  EXPECT_EQ(text(page(R"({"search":"item 159"})").at("rows").at(0).at("name")), "\"Item 159\"");
}

}  // namespace
}  // namespace vk::testing
