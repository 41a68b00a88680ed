// Inventory items and suppliers through their commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "inventory/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Runs the item and supplier commands as a signed-up owner and checks both the reply and the
// stored documents. The fields that decide ownership and identity must come from the session and
// the store, so the payloads deliberately carry false ones. Tests that need another organisation's
// documents put them straight into the collection, since the commands create documents for the
// signed-in organisation.
class InventoryItems : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  SalesHarness h{{&inventory::register_commands}};
  std::string org;
};

TEST_F(InventoryItems, CreateTakesIdAndOrganisationFromTheSessionOnly) {
  // The payload claims an id and two organisation fields. The reply must carry a new 24-character
  // id and the session's organisation, and must drop companyId altogether.
  auto item = h.ok("inventory_create_item_cmd",
                   R"({"data":{"_id":"x","orgId":"other","companyId":"other","name":"Tea","quantity":3,"price":2.5}})");
  const std::string id = str(item, "_id");
  EXPECT_EQ(id.size(), 24u);
  EXPECT_NE(id, "x");
  EXPECT_EQ(text(item), R"({"_id":")" + id + R"(","name":"Tea","orgId":")" + org + R"(","price":2.5,"quantity":3})");
  // The reply has to equal the stored document, so a caller can use it without reading the item
  // again.
  EXPECT_EQ(text(h.docs("inventory_items")), "[" + text(item) + "]");
  EXPECT_EQ(h.fail("inventory_create_item_cmd", R"({"data":[1]})"), "Invalid item payload");
  // A missing `data` is rejected while the arguments are read, before the command's own payload
  // check, so the reply has a different form from the error for `[1]` above.
  EXPECT_EQ(h.call("inventory_create_item_cmd", "{}"),
            "REJECTED: invalid args `data` for command `inventory_create_item_cmd`: "
            "command inventory_create_item_cmd missing required key data");
}

TEST_F(InventoryItems, EveryCommandNeedsASession) {
  h.sign_out();
  for (const char* command : {"inventory_get_all_items_cmd", "inventory_get_all_suppliers_cmd"})
    EXPECT_EQ(h.call(command), R"({"success":false,"error":"Not signed in"})") << command;
  // The payload 5 is invalid too, so this also fixes the order: the session is checked before the
  // payload.
  EXPECT_EQ(h.fail("inventory_create_item_cmd", R"({"data":5})"), "Not signed in");
}

TEST_F(InventoryItems, ListSortsByNameBytewiseAndKeepsToTheOrganisation) {
  // a3 belongs to the organisation through companyId instead of orgId, a4 has no name, and a5 must
  // not be listed.
  h.put_docs("inventory_items", R"([
    {"_id":"a1","orgId":")" + org + R"(","name":"apple"},
    {"_id":"a2","orgId":")" + org + R"(","name":"banana"},
    {"_id":"a3","companyId":")" + org + R"(","name":"Banana"},
    {"_id":"a4","orgId":")" + org + R"("},
    {"_id":"a5","orgId":"other","name":"Avocado"}])");
  auto list = h.ok("inventory_get_all_items_cmd");
  std::string ids;
  for (const auto& d : list.get_array()) ids += str(d, "_id") + " ";
  // A missing name sorts as empty and comes first. Capital B (0x42) is below small a (0x61) in
  // bytes, so Banana precedes apple.
  EXPECT_EQ(ids, "a4 a3 a1 a2 ");
}

TEST_F(InventoryItems, UpdateNeverMovesAnItemToAnotherOrganisation) {
  // The id is stored as an `$oid` object, yet the plain text "i1" must find it, and the update
  // must leave its stored form alone.
  h.put_docs("inventory_items", R"([{"_id":{"$oid":"i1"},"orgId":")" + org + R"(","name":"Tea","quantity":1},
                                    {"_id":"i2","orgId":"other","name":"Coffee"}])");
  // The patch's id and organisation fields are ignored, while a null for an ordinary field is
  // stored as null and does not remove the field.
  auto item = h.ok("inventory_update_item_cmd",
                   R"({"itemId":"i1","patch":{"_id":"z","orgId":"other","companyId":"other","quantity":9,"note":null}})");
  EXPECT_EQ(text(item), R"({"_id":{"$oid":"i1"},"name":"Tea","note":null,"orgId":")" + org + R"(","quantity":9})");
  // A patch that is not an object succeeds and changes nothing.
  EXPECT_EQ(text(h.ok("inventory_update_item_cmd", R"({"itemId":"i1","patch":"nothing"})")), text(item));
  // An item of another organisation gets the same answer as one that does not exist.
  EXPECT_EQ(h.fail("inventory_update_item_cmd", R"({"itemId":"i2","patch":{"name":"Mine"}})"),
            "Inventory item not found");
  EXPECT_EQ(str(h.docs("inventory_items")[1], "name"), "Coffee");
}

// A new item and an item's changes are read as the import reads its rows: a
// figure that is not a number is refused and nothing is stored.
TEST_F(InventoryItems, CreateAndUpdateRefuseAFigureThatIsNotANumber) {
  h.put_docs("inventory_items", R"([{"_id":"i1","orgId":")" + org + R"(","name":"Tea","quantity":4,"price":2.5}])");
  const std::string before = text(h.docs("inventory_items"));
  // Each case is a fragment of JSON fields with the exact message it must give. The last one has
  // two bad figures: they are reported together, quantity before price, although the input names
  // price first.
  struct Case { const char* figures; const char* error; } refused[] = {
      {R"("quantity":"twelve")", R"(Item not saved: quantity "twelve" is not a whole number of 0 or more)"},
      {R"("quantity":-3)", "Item not saved: quantity -3 is not a whole number of 0 or more"},
      {R"("quantity":2.5)", "Item not saved: quantity 2.5 is not a whole number of 0 or more"},
      {R"("reorderLevel":"nan")", R"(Item not saved: reorderLevel "nan" is not a whole number of 0 or more)"},
      {R"("price":"-1.50")", R"(Item not saved: price "-1.50" is not an amount of 0 or more)"},
      {R"("price":"cheap","quantity":"1e400")",
       R"(Item not saved: quantity "1e400" is not a whole number of 0 or more; price "cheap" is not an amount of 0 or more)"},
  };
  // The same fragment goes into a create and an update, so both commands must refuse it in the
  // same words.
  for (const auto& c : refused) {
    EXPECT_EQ(h.fail("inventory_create_item_cmd", std::string(R"({"data":{"name":"Milk",)") + c.figures + "}}"), c.error)
        << c.figures;
    EXPECT_EQ(h.fail("inventory_update_item_cmd", std::string(R"({"itemId":"i1","patch":{)") + c.figures + "}}"),
              c.error)
        << c.figures;
  }
  // Compared once after the loop, this covers both commands: no Milk was added and Tea kept its 4
  // and 2.5.
  EXPECT_EQ(text(h.docs("inventory_items")), before);

  // Figures written as text are stored as the numbers they read as; one left
  // blank or null is taken as given.
  auto made = h.ok("inventory_create_item_cmd", R"({"data":{"name":"Milk","quantity":" 12 ","price":"1.25","reorderLevel":""}})");
  // The text form of a JSON string would include its quotes, so a bare 12 shows that " 12 " was
  // trimmed and stored as a number.
  EXPECT_EQ(text(made.at("quantity")), "12");
  EXPECT_EQ(text(made.at("price")), "1.25");
  EXPECT_EQ(text(made.at("reorderLevel")), R"("")");
  // Zero is the lowest figure accepted, and as text it must also become a number.
  auto changed = h.ok("inventory_update_item_cmd", R"({"itemId":"i1","patch":{"quantity":"0","reorderLevel":3}})");
  EXPECT_EQ(text(changed.at("quantity")), "0");
  EXPECT_EQ(text(changed.at("reorderLevel")), "3");
}

TEST_F(InventoryItems, DeleteRemovesOnlyTheOrganisationsItem) {
  h.put_docs("inventory_items", R"([{"_id":"i1","orgId":")" + org + R"("},{"_id":"i2","orgId":"other"}])");
  EXPECT_EQ(h.call("inventory_delete_item_cmd", R"({"itemId":"i1"})"), R"({"success":true,"data":true})");
  // Deleting twice is an error, not a silent success, and the next call shows that another
  // organisation's item answers in the same way.
  EXPECT_EQ(h.fail("inventory_delete_item_cmd", R"({"itemId":"i1"})"), "Inventory item not found");
  EXPECT_EQ(h.fail("inventory_delete_item_cmd", R"({"itemId":"i2"})"), "Inventory item not found");
  EXPECT_EQ(h.docs("inventory_items").size(), 1u);
}

TEST_F(InventoryItems, SuppliersAreCreatedActiveAndStampedOnUpdate) {
  // A new supplier starts as active whatever the payload says, and its id, organisation and
  // creation time are set by the command. A field the command does not know, such as fax, is kept.
  auto s = h.ok("inventory_create_supplier_cmd",
                R"({"data":{"name":"Zulu","status":"inactive","_id":"x","orgId":"o","companyId":"o","createdAt":"old","fax":"1"}})");
  const std::string id = str(s, "_id");
  EXPECT_EQ(str(s, "status"), "active");
  EXPECT_EQ(str(s, "orgId"), org);
  EXPECT_FALSE(s.get_object().contains("companyId"));
  EXPECT_EQ(str(s, "createdAt").size(), 24u);
  EXPECT_NE(str(s, "createdAt"), "old");
  EXPECT_EQ(str(s, "fax"), "1");
  // updatedAt appears with the first update, so its absence marks a supplier that was never
  // changed.
  EXPECT_FALSE(s.get_object().contains("updatedAt"));

  // Unlike at creation, status can be changed here. The creation time stays as stored, and the
  // update's own time replaces the patch's updatedAt.
  auto u = h.ok("inventory_update_supplier_cmd",
                R"({"supplierId":")" + id + R"(","patch":{"_id":"y","companyId":"o","createdAt":"x","updatedAt":"x","status":"inactive"}})");
  EXPECT_EQ(str(u, "_id"), id);
  EXPECT_FALSE(u.get_object().contains("companyId"));
  EXPECT_EQ(str(u, "createdAt"), str(s, "createdAt"));
  EXPECT_EQ(str(u, "status"), "inactive");
  EXPECT_NE(str(u, "updatedAt"), "x");
  auto same = h.ok("inventory_update_supplier_cmd", R"({"supplierId":")" + id + R"(","patch":7})");
  // Comparing whole documents includes updatedAt, so a patch that is not an object must not stamp
  // a new time.
  EXPECT_EQ(text(same), text(u));

  h.ok("inventory_create_supplier_cmd", R"({"data":{"name":"alpha"}})");
  h.ok("inventory_create_supplier_cmd", R"({"data":{}})");
  std::string names;
  for (const auto& d : h.list("inventory_get_all_suppliers_cmd")) names += str(d, "name") + ",";
  // The supplier without a name comes first as an empty string, then Zulu before alpha, because
  // capitals sort below small letters in bytes.
  EXPECT_EQ(names, ",Zulu,alpha,");
  EXPECT_EQ(h.fail("inventory_create_supplier_cmd", R"({"data":null})"), "Invalid supplier payload");
  EXPECT_EQ(h.fail("inventory_update_supplier_cmd", R"({"supplierId":"nope","patch":{}})"), "Supplier not found");
  EXPECT_EQ(h.call("inventory_delete_supplier_cmd", R"({"supplierId":")" + id + R"("})"),
            R"({"success":true,"data":true})");
  EXPECT_EQ(h.fail("inventory_delete_supplier_cmd", R"({"supplierId":")" + id + R"("})"), "Supplier not found");
}

TEST_F(InventoryItems, ADamagedCollectionIsNeverWrittenOver) {
  // The broken text is written straight to the collection's file. The stream is a temporary, so it
  // is closed, and its text flushed, before the command runs.
  std::filesystem::path file = h.root().db() / "suppliers.json";
  { std::ofstream(file) << "{not json"; }
  const std::string error = h.fail("inventory_create_supplier_cmd", R"({"data":{"name":"A"}})");
  // The wording is left open; what matters is that the command reports a failure instead of
  // treating the unreadable file as an empty collection.
  EXPECT_FALSE(error.empty());
  std::ifstream in(file);
  // Reads the raw file, since its content is not JSON. The `{}` becomes a default-constructed
  // iterator, which marks the end of the stream.
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "{not json");
}

}  // namespace
}  // namespace vk::testing
