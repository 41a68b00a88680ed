// Stock movements: the quantity rule, the three types, the log and its
// deletion, which undoes the movement's change on the current quantity.
#include <gtest/gtest.h>

#include "inventory/commands.hpp"
#include "pos/sales_harness.hpp"
#include "support/file_size_limit.hpp"

namespace vk::testing {
namespace {

// Records stock movements through the commands and checks three things together: the reply, the
// movement log and the item's quantity. A movement stores the quantity before and after it, and
// deleting one takes that difference back from whatever the item holds now. Most tests therefore
// start from `stock`, which replaces the item collection with one known item, and then build a
// history with `move`.
class StockMovements : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }

  // One item "i1" holding `quantity` (JSON text).
  void stock(const std::string& quantity) {
    // The quantity is spliced in as raw JSON, so a caller passes 3 for a number and "\"9\"" for
    // text.
    h.put_docs("inventory_items",
               R"([{"_id":"i1","orgId":")" + org + R"(","name":"Tea","sku":"T-1","quantity":)" + quantity + "}]");
  }
  json::value move(const std::string& data) { return h.ok("inventory_create_stock_movement_cmd", R"({"data":)" + data + "}"); }
  // Reads the first stored item whatever its organisation, which a later test uses to watch
  // another organisation's item. The quantity field must be present, because the result of the
  // find is dereferenced unchecked.
  std::string item_quantity() { return text(*json::find(h.docs("inventory_items")[0], "quantity")); }

  SalesHarness h{{&inventory::register_commands}};
  std::string org;
};

TEST_F(StockMovements, TypesAndTheQuantityRule) {
  // All columns are JSON text. `logged` is the amount kept in the movement, which can differ from
  // both the amount sent and the change it made.
  struct Case {
    const char* stored;
    const char* type;
    const char* amount;
    const char* logged;
    const char* previous;
    const char* next;
  };
  // OUT 5 from 3 stops at 0 but still logs 5, while ADJUST sets the quantity outright. Fractions
  // are cut towards zero, so IN -2.9 logs -2 and gives 1. An amount sent as text counts as 0: IN
  // then leaves 3, but ADJUST sets 0. A stored text "9" also reads as 0. The large values stop at
  // the 64-bit limits instead of wrapping round.
  const Case cases[] = {
      {"3", "OUT", "5", "5", "3", "0"},
      {"3", "ADJUST", "7", "7", "3", "7"},
      {"3", "ADJUST", "0", "0", "3", "0"},
      {"3", "IN", "2.9", "2", "3", "5"},
      {"3", "IN", "-2.9", "-2", "3", "1"},
      {"3", "OUT", "-3", "-3", "3", "6"},
      {"3", "IN", "\"4\"", "0", "3", "3"},
      {"3", "ADJUST", "\"4\"", "0", "3", "0"},
      {"\"9\"", "IN", "1", "1", "0", "1"},
      {"9223372036854775800", "IN", "100", "100", "9223372036854775800", "9223372036854775807"},
      {"-9223372036854775800", "OUT", "100", "100", "-9223372036854775800", "0"},
      {"1e300", "IN", "1", "1", "9223372036854775807", "9223372036854775807"},
  };
  for (const auto& c : cases) {
    // The item is put back for each case, so no case starts from the result of the one before.
    stock(c.stored);
    auto m = move(std::string(R"({"itemId":"i1","type":")") + c.type + R"(","quantity":)" + c.amount + "}");
    const std::string where = std::string(c.stored) + " " + c.type + " " + c.amount;
    EXPECT_EQ(text(*json::find(m, "quantity")), c.logged) << where;
    EXPECT_EQ(text(*json::find(m, "previousQuantity")), c.previous) << where;
    EXPECT_EQ(text(*json::find(m, "newQuantity")), c.next) << where;
    // The item must hold the same figure as the movement's newQuantity, or a later deletion would
    // work from a difference that never happened.
    EXPECT_EQ(item_quantity(), c.next) << where;
  }
}

TEST_F(StockMovements, TheMovementRecordsWhatItChanged) {
  h.put_docs("inventory_items", R"([{"_id":"i1","orgId":")" + org + R"(","quantity":2}])");
  // The item id is sent as an `$oid` object and is logged as plain text.
  auto m = move(R"({"itemId":{"$oid":"i1"},"type":"IN","quantity":1,"reason":null,"location":"Back","extra":1})");
  const std::string id = str(m, "_id");
  const std::string at = str(m, "createdAt");
  ASSERT_EQ(at.size(), 24u);
  // A reason given as null is kept as null, the unknown field "extra" is dropped, and an item
  // without a name logs an empty itemName.
  EXPECT_EQ(text(m), R"({"_id":")" + id + R"(","createdAt":")" + at + R"(","createdBy":")" + h.user_id() +
                         R"(","itemId":"i1","itemName":"","location":"Back","newQuantity":3,"orgId":")" + org +
                         R"(","previousQuantity":2,"quantity":1,"reason":null,"type":"IN"})");
  EXPECT_EQ(text(h.docs("stock_movements")), "[" + text(m) + "]");
}

TEST_F(StockMovements, RefusalsComeInTheirOrderAndWriteNothing) {
  stock("3");
  h.put_docs("inventory_items", R"([{"_id":"i1","orgId":")" + org + R"(","quantity":3},{"_id":"x1","orgId":"other"}])");
  const auto fail = [&](const std::string& data) {
    return h.fail("inventory_create_stock_movement_cmd", R"({"data":)" + data + "}");
  };
  // A missing id, an id that is not text and a payload that is not an object get the same refusal.
  EXPECT_EQ(fail(R"({"type":"IN"})"), "itemId required");
  EXPECT_EQ(fail(R"({"itemId":5,"type":"IN"})"), "itemId required");
  EXPECT_EQ(fail(R"("i1")"), "itemId required");
  // The type "in" is wrong here too, but the item is looked up first, so the missing item is what
  // gets reported.
  EXPECT_EQ(fail(R"({"itemId":"nope","type":"in"})"), "Inventory item not found");
  EXPECT_EQ(fail(R"({"itemId":"x1","type":"IN"})"), "Inventory item not found");
  // With the item found, the type is checked, and it must be in capitals.
  EXPECT_EQ(fail(R"({"itemId":"i1","type":"in","quantity":1})"), "Invalid movement type");
  EXPECT_EQ(item_quantity(), "3");
  EXPECT_TRUE(h.docs("stock_movements").empty());
}

TEST_F(StockMovements, ListFiltersNewestFirstAndLimits) {
  stock("10");
  move(R"({"itemId":"i1","type":"IN","quantity":1})");
  move(R"({"itemId":"i1","type":"OUT","quantity":1})");
  move(R"({"itemId":"i1","type":"IN","quantity":2})");
  auto all = h.ok("inventory_get_stock_movements_cmd", R"({"filters":{}})");
  ASSERT_EQ(all.get_array().size(), 3u);
  // Not strictly greater, because movements made this quickly can carry the same time.
  EXPECT_GE(str(all.get_array()[0], "createdAt"), str(all.get_array()[2], "createdAt"));
  // `type` and `movementType` are two names for one filter and must give the same list.
  EXPECT_EQ(text(h.ok("inventory_get_stock_movements_cmd", R"({"filters":{"type":"IN"}})")),
            text(h.ok("inventory_get_stock_movements_cmd", R"({"filters":{"movementType":"IN"}})")));
  EXPECT_EQ(h.list("inventory_get_stock_movements_cmd", R"({"filters":{"type":"IN"}})").size(), 2u);
  EXPECT_EQ(h.list("inventory_get_stock_movements_cmd", R"({"filters":{"itemId":"i2"}})").size(), 0u);
  // A limit of 0 means no rows, not no limit.
  EXPECT_EQ(h.list("inventory_get_stock_movements_cmd", R"({"filters":{"limit":0}})").size(), 0u);
  EXPECT_EQ(h.list("inventory_get_stock_movements_cmd", R"({"filters":["i1",null]})").size(), 3u);
  // Since both names fill the same field, giving both is rejected as a duplicate while the
  // arguments are read.
  EXPECT_EQ(h.call("inventory_get_stock_movements_cmd", R"({"filters":{"type":"IN","movementType":"IN"}})"),
            "REJECTED: invalid args `filters` for command `inventory_get_stock_movements_cmd`: "
            "duplicate field `movementType`");
}

TEST_F(StockMovements, DeletingAMovementUndoesItsChangeAndKeepsLaterOnes) {
  stock("10");
  auto in = move(R"({"itemId":"i1","type":"IN","quantity":4})");
  move(R"({"itemId":"i1","type":"OUT","quantity":1})");
  EXPECT_EQ(item_quantity(), "13");
  EXPECT_EQ(h.call("inventory_delete_stock_movement_cmd", R"({"movementId":")" + str(in, "_id") + R"("})"),
            R"({"success":true,"data":true})");
  // The stock went 10, 14, 13. Taking back the 4 gives 9; restoring the movement's
  // previousQuantity of 10 would have lost the later OUT.
  EXPECT_EQ(item_quantity(), "9");
  EXPECT_EQ(h.docs("stock_movements").size(), 1u);
  // The movement is gone, so its change cannot be undone a second time.
  EXPECT_EQ(h.fail("inventory_delete_stock_movement_cmd", R"({"movementId":")" + str(in, "_id") + R"("})"),
            "Stock movement not found");
}

TEST_F(StockMovements, UndoingNeverGoesBelowZeroOrReachesAnotherOrganisation) {
  stock("0");
  auto in = move(R"({"itemId":"i1","type":"IN","quantity":5})");
  move(R"({"itemId":"i1","type":"OUT","quantity":4})");
  h.ok("inventory_delete_stock_movement_cmd", R"({"movementId":")" + str(in, "_id") + R"("})");
  // The stock went 0, 5, 1, and 1 - 5 would be -4, so it stops at 0.
  EXPECT_EQ(item_quantity(), "0");

  // A movement of this organisation naming another organisation's item.
  h.put_docs("inventory_items", R"([{"_id":"x1","orgId":"other","quantity":50}])");
  h.put_docs("stock_movements", R"([{"_id":"m1","orgId":")" + org +
                                    R"(","itemId":"x1","previousQuantity":0,"newQuantity":50}])");
  // The movement belongs to this organisation and is removed, but its difference of 50 must not be
  // taken from the other organisation's item.
  h.ok("inventory_delete_stock_movement_cmd", R"({"movementId":"m1"})");
  EXPECT_EQ(item_quantity(), "50");
  EXPECT_TRUE(h.docs("stock_movements").empty());
}

TEST_F(StockMovements, DeletingTheMovementOfADeletedItemStillSucceeds) {
  stock("3");
  auto m = move(R"({"itemId":"i1","type":"IN","quantity":1})");
  h.ok("inventory_delete_item_cmd", R"({"itemId":"i1"})");
  // With the item deleted there is no quantity to correct, and the movement can still be removed
  // from the log.
  EXPECT_EQ(h.call("inventory_delete_stock_movement_cmd", R"({"movementId":")" + str(m, "_id") + R"("})"),
            R"({"success":true,"data":true})");
  h.put_docs("stock_movements", R"([{"_id":"m2","orgId":"other"}])");
  EXPECT_EQ(h.fail("inventory_delete_stock_movement_cmd", R"({"movementId":"m2"})"), "Stock movement not found");
}

TEST_F(StockMovements, ADeletionWhoseWriteFailsOrThatWouldReachAnotherOrganisationChangesNothing) {
  stock("10");
  auto in = move(R"({"itemId":"i1","type":"IN","quantity":4})");
  // The movements written last are too large to be written under the limit.
  json::array moves = h.docs("stock_movements");
  // The 64 KiB filler stays in the collection after the deletion, so rewriting the movements
  // exceeds the 32 KiB limit, while the small item collection would still fit.
  moves.push_back(json::object{{"_id", "pad"}, {"orgId", "other"}, {"pad", std::string(64 * 1024, 'x')}});
  h.put_docs("stock_movements", moves);
  const std::string body = R"({"movementId":")" + str(in, "_id") + R"("})";
  {
    // The inner block ends the limit's lifetime before the test stores documents again.
    FileSizeLimit limit(32 * 1024);
    EXPECT_NE(h.fail("inventory_delete_stock_movement_cmd", body).rfind("REPLY", 0), 0u);
  }
  // Still 10 + 4: the item must not be corrected when its movement could not be removed.
  EXPECT_EQ(item_quantity(), "14");
  EXPECT_EQ(h.docs("stock_movements").size(), 2u);

  // Another organisation's document under the same id is never removed with it.
  moves = h.docs("stock_movements");
  moves.push_back(json::object{{"_id", str(in, "_id")}, {"orgId", "other"}});
  h.put_docs("stock_movements", moves);
  // With two documents under one id, the deletion is refused as a whole, and the signed-in
  // organisation's own movement stays as well.
  EXPECT_EQ(h.fail("inventory_delete_stock_movement_cmd", body), "Stock movement not found");
  EXPECT_EQ(item_quantity(), "14");
  EXPECT_EQ(h.docs("stock_movements").size(), 3u);
}

}  // namespace
}  // namespace vk::testing
