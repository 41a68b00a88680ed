// The point-of-sale menu: listing, categories, the sync from inventory and
// the items not yet on the menu.
#include <gtest/gtest.h>

#include <fstream>

#include "pos/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Puts hand-written documents into the store, runs the menu commands over them and compares the
// ids or the whole reply text. Each test gets its own harness with a freshly signed-up owner,
// whose company id in org is spliced into the documents that should be seen. Documents of the
// organisation "other" are mixed in to prove that they neither show up nor count.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  // Joins the listed ids in reply order, a space after each, so one comparison checks both which
  // documents came back and their order.
  std::string ids(const std::string& command, const std::string& args = "{}") {
    std::string out;
    for (const auto& d : h.list(command, args)) out += str(d, "_id") + " ";
    return out;
  }
  // Gives the raw reply, so a refusal can be compared as text; the input is spliced in unquoted
  // and may be a JSON object or an array.
  std::string sync(const std::string& input) {
    return h.call("pos_sync_inventory_to_pos_cmd", R"({"input":)" + input + "}");
  }
  SalesHarness h{{&pos::register_commands}};
  std::string org;
};

// Only a literal false hides an item: "no" and null both count as available. An item without
// createdAt sorts first, and b and d, created at the same moment, keep their stored order. An
// {"$oid"} category matches the plain id.
TEST_F(Menu, ItemsFilteredByAvailabilityAndCategoryOldestFirst) {
  h.put_docs("menu_items", R"([
    {"_id":"a","orgId":")" + org + R"(","categoryId":"c1","createdAt":"2024-02-01T00:00:00.000Z"},
    {"_id":"b","orgId":")" + org + R"(","categoryId":{"$oid":"c1"},"isAvailable":false,"createdAt":"2024-01-01T00:00:00.000Z"},
    {"_id":"c","orgId":")" + org + R"(","isAvailable":"no"},
    {"_id":"d","orgId":")" + org + R"(","categoryId":"c2","isAvailable":null,"createdAt":"2024-01-01T00:00:00.000Z"},
    {"_id":"e","orgId":"other","categoryId":"c1"}])");
  EXPECT_EQ(ids("pos_get_menu_items_cmd"), "c d a ");
  EXPECT_EQ(ids("pos_get_menu_items_cmd", R"({"includeUnavailable":true})"), "c b d a ");
  EXPECT_EQ(ids("pos_get_menu_items_cmd", R"({"categoryId":"c1","includeUnavailable":true})"), "b a ");
  EXPECT_EQ(ids("pos_get_menu_items_cmd", R"({"categoryId":"","includeUnavailable":null})"), "c ");
  // Pages count from 0 and total counts every match, not just the rows sent. Page 9 of the two c1
  // items falls back to the last page, which holds "a". The expected ids carry quotes because
  // text() writes JSON.
  struct Case { const char* args; const char* total; const char* first; } pages[] = {
      {R"({"paging":{"page":0,"pageSize":1}})", "3", "\"c\""},
      {R"({"includeUnavailable":true,"paging":{"page":3,"pageSize":1}})", "4", "\"a\""},
      {R"({"categoryId":"c1","includeUnavailable":true,"paging":{"page":9,"pageSize":1}})", "2", "\"a\""},
  };
  for (const auto& p : pages) {
    const json::value page = h.ok("pos_get_menu_items_page_cmd", p.args);
    EXPECT_EQ(text(page.at("total")), p.total) << p.args;
    EXPECT_EQ(text(page.at("rows").at(0).at("_id")), p.first) << p.args;
  }
}

// A missing, fractional or too large displayOrder counts as 0; 9223372036854775808 is one past the
// signed 64-bit maximum. That gives -1, 0, 0, 0, 2, with the three zeros in stored order.
TEST_F(Menu, CategoriesByDisplayOrderCountingOnlyIntegers) {
  h.put_docs("menu_categories", R"([
    {"_id":"two","orgId":")" + org + R"(","displayOrder":2},
    {"_id":"neg","orgId":")" + org + R"(","displayOrder":-1},
    {"_id":"none","orgId":")" + org + R"("},
    {"_id":"frac","orgId":")" + org + R"(","displayOrder":1.5},
    {"_id":"huge","orgId":")" + org + R"(","displayOrder":9223372036854775808},
    {"_id":"theirs","orgId":"other","displayOrder":0}])");
  EXPECT_EQ(ids("pos_get_menu_categories_cmd"), "neg none frac huge two ");
}

TEST_F(Menu, SyncMakesOneMenuItemPerName) {
  h.put_docs("inventory_items", R"([
    {"_id":"i1","orgId":")" + org + R"(","name":"Tea","quantity":12,"price":5,"sku":null},
    {"_id":"i2","orgId":")" + org + R"(","name":"Tea","quantity":1},
    {"_id":"i3","orgId":")" + org + R"(","name":"tea","quantity":0.9,"price":"2"},
    {"_id":"i4","orgId":")" + org + R"(","quantity":"3"},
    {"_id":"i5","orgId":"other","name":"Coffee"}])");
  // The explicit null imageUrl must survive into the menu item, as must the null sku of i1.
  auto reply = json::parse(sync(R"({"inventoryItemId":"i1","categoryId":"c1","options":{"imageUrl":null}})"));
  ASSERT_TRUE(reply.ok());
  const json::value& m = *json::find(*reply, "data");
  const std::string id = str(m, "_id");
  const std::string at = str(m, "createdAt");
  // The whole text is compared, so an extra or lost key fails too. The price 5 comes back as 5.0,
  // and both timestamps are the same.
  EXPECT_EQ(text(m), R"({"_id":")" + id + R"(","categoryId":"c1","createdAt":")" + at +
                         R"(","description":"Available in stock: 12","imageUrl":null,"isAvailable":true,"name":"Tea","orgId":")" +
                         org + R"(","price":5.0,"sku":null,"updatedAt":")" + at + R"("})");
  // i2 is a different inventory item, but its name "Tea" is already on the menu, and the name
  // decides.
  EXPECT_EQ(sync(R"({"inventoryItemId":"i2","categoryId":"c1"})"),
            R"({"success":false,"error":"Menu item already exists for this inventory item"})");

  // Names are compared with case, so "tea" gets its own item. Its quantity 0.9 counts as 0 in
  // stock and makes it unavailable, the text price "2" becomes 0.0, and a description that is not
  // text gives way to the default one.
  auto lower = *json::find(*json::parse(sync(R"({"inventoryItemId":"i3","categoryId":"c2","options":{"description":5}})")), "data");
  EXPECT_EQ(str(lower, "description"), "Available in stock: 0");
  EXPECT_EQ(text(*json::find(lower, "isAvailable")), "false");
  EXPECT_EQ(text(*json::find(lower, "price")), "0.0");
  // A sku that the inventory item lacks is left out, unlike the null one of i1, which is kept.
  EXPECT_FALSE(lower.get_object().contains("sku"));
  EXPECT_FALSE(lower.get_object().contains("imageUrl"));

  // The input may also be an array, read by position: item, category, options.
  auto unnamed = *json::find(*json::parse(sync(R"(["i4","c3",{"description":""}])")), "data");
  EXPECT_EQ(str(unnamed, "name"), "");
  EXPECT_EQ(str(unnamed, "description"), "");

  EXPECT_EQ(sync(R"({"inventoryItemId":"i5","categoryId":"c1"})"),
            R"({"success":false,"error":"Inventory item not found"})");
  // Three syncs succeeded; the duplicate and the other organisation's item added nothing.
  EXPECT_EQ(h.docs("menu_items").size(), 3u);
}

TEST_F(Menu, InventoryItemsNotYetOnTheMenu) {
  h.put_docs("inventory_items", R"([
    {"_id":"i1","orgId":")" + org + R"(","name":"Tea"},
    {"_id":"i2","orgId":")" + org + R"(","name":"Tea"},
    {"_id":"i3","orgId":")" + org + R"(","name":"tea"},
    {"_id":"i4","orgId":")" + org + R"("},
    {"_id":"i5","orgId":"other","name":"Bun"}])");
  h.put_docs("menu_items", R"([{"orgId":")" + org + R"(","name":"Tea"},{"orgId":"other","name":"tea"}])");
  // The one "Tea" on the menu covers both inventory items of that name. "tea" stays listed because
  // the menu item so named belongs to another organisation.
  EXPECT_EQ(ids("pos_get_inventory_items_for_pos_cmd"), "i3 i4 ");
  { std::ofstream(h.root().db() / "menu_items.collection.json") << "{broken"; }
  // With the menu file unreadable, the command still answers and treats the menu as empty, so all
  // four items of the organisation are listed.
  EXPECT_EQ(ids("pos_get_inventory_items_for_pos_cmd"), "i1 i2 i3 i4 ");
}

}  // namespace
}  // namespace vk::testing
