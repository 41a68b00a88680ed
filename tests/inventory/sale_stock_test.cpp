// Taking a sale out of stock: which lines count, which item a line finds,
// what is written, and that a failing sale writes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "inventory/quantity.hpp"
#include "store/journal.hpp"
#include "inventory/sale_stock.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Calls the stock functions directly with sale lines, without going through a command, so the
// harness is built without registering any. A sale reads its lines in order, finds an item for
// each line that sells something, lowers its quantity and logs an OUT movement. The tests compare
// the item quantities and the movements afterwards, because the two collections must change
// together or not at all. A successful sale also returns a snapshot that can put both back.
class SaleStock : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  // Reduces the outcome to a status: the error if the sale failed, otherwise success with the
  // snapshot dropped. The user "u1" and the order "ORD-1" reappear in the movements as createdBy
  // and reference.
  Status sell(const std::string& lines_json) {
    auto lines = json::parse(lines_json);
    EXPECT_TRUE(lines.ok() && lines->is_array()) << lines_json;
    auto done = inventory::apply_pos_sale_to_stock(h.app(), org, "u1", "ORD-1", lines->get_array());
    if (!done) return std::move(done).take_error();
    return {};
  }
  std::string quantities() {
    std::string out;
    // Quantities are shown as JSON text, so one still stored as a string would appear with its
    // quotes.
    for (const auto& d : h.docs("inventory_items")) out += text(*json::find(d, "quantity")) + " ";
    return out;
  }
  SalesHarness h;
  std::string org;
};

TEST_F(SaleStock, WhichQuantitiesSell) {
  struct Case {
    const char* quantity;
    const char* left;  // of 10
  };
  // Text is trimmed, read as a decimal and cut to a whole number, so " 2.9 " sells 2. What comes
  // to 0 or less, or is no decimal number, sells nothing: 0.5, "0x10" and "1_0" all leave 10.
  // "1e1" sells 10, and "inf" takes whatever is there.
  const Case cases[] = {{"2", "8"},       {"\"2\"", "8"},     {"\" 2.9 \"", "8"}, {"2.9", "8"},
                        {"0.5", "10"},    {"0", "10"},        {"-1", "10"},       {"\"abc\"", "10"},
                        {"null", "10"},   {"true", "10"},     {"\"1e1\"", "0"},   {"\"+3\"", "7"},
                        {"\"NaN\"", "10"}, {"\"inf\"", "0"},  {"\"0x10\"", "10"}, {"\"1_0\"", "10"}};
  for (const auto& c : cases) {
    h.put_docs("inventory_items", R"([{"_id":"i1","orgId":")" + org + R"(","quantity":10}])");
    // The log is emptied for each case, so the count below belongs to one sale.
    h.put_docs("stock_movements", "[]");
    ASSERT_TRUE(sell(std::string(R"([{"itemId":"i1","quantity":)") + c.quantity + "}]").ok()) << c.quantity;
    EXPECT_EQ(quantities(), std::string(c.left) + " ") << c.quantity;
    EXPECT_EQ(h.docs("stock_movements").size(), std::string(c.left) == "10" ? 0u : 1u) << c.quantity;
  }
}

TEST_F(SaleStock, StockNeverFallsBelowZeroAndReadsTextStock) {
  // b holds its stock as text, c is already below zero, and d is so low that subtracting the
  // amount sold would overflow 64 bits.
  h.put_docs("inventory_items", R"([{"_id":"a","orgId":")" + org + R"(","quantity":3},
                                    {"_id":"b","orgId":")" + org + R"(","quantity":"7"},
                                    {"_id":"c","orgId":")" + org + R"(","quantity":-2},
                                    {"_id":"d","orgId":")" + org + R"(","quantity":-9223372036854775807}])");
  ASSERT_TRUE(sell(R"([{"itemId":"a","quantity":5},{"itemId":"b","quantity":3},{"itemId":"c","quantity":1},
                       {"itemId":"d","quantity":9223372036854775807}])").ok());
  // 3 - 5 and both negative stocks end at 0, and b's "7" becomes the number 4.
  EXPECT_EQ(quantities(), "0 4 0 0 ");
  auto m = h.docs("stock_movements");
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(text(*json::find(m[0], "previousQuantity")) + "/" + text(*json::find(m[0], "newQuantity")), "3/0");
  // The log keeps the stock as it was read, -2, even though the new quantity is raised to 0.
  EXPECT_EQ(text(*json::find(m[2], "previousQuantity")), "-2");
}

TEST_F(SaleStock, TwoLinesOfOneItemDeductInTurn) {
  h.put_docs("inventory_items", R"([{"_id":"a","orgId":")" + org + R"(","name":"Tea","sku":"T","quantity":10}])");
  // The first line finds the item by id and the second by sku. The second must see the 7 left by
  // the first, giving 10, 7, 3; working from the stored 10 would lose the first deduction.
  ASSERT_TRUE(sell(R"([{"itemId":"a","quantity":3},{"sku":"T","quantity":4}])").ok());
  auto m = h.docs("stock_movements");
  ASSERT_EQ(m.size(), 2u);
  const std::string at = str(m[0], "createdAt");
  EXPECT_EQ(text(m[0]), R"({"_id":")" + str(m[0], "_id") + R"(","createdAt":")" + at +
                            R"(","createdBy":"u1","itemId":"a","itemName":"Tea","itemSku":"T","newQuantity":7,"orgId":")" +
                            org + R"(","previousQuantity":10,"quantity":3,"reason":"POS sale","reference":"ORD-1","type":"OUT"})");
  EXPECT_EQ(text(*json::find(m[1], "previousQuantity")) + "/" + text(*json::find(m[1], "newQuantity")), "7/3");
  // The item carries the first movement's time, although the second line changed it as well.
  EXPECT_EQ(str(h.docs("inventory_items")[0], "updatedAt"), at);
}

TEST_F(SaleStock, AnIdMatchWinsOverAnEarlierNameOrSkuMatch) {
  h.put_docs("inventory_items", R"([{"_id":"first","orgId":")" + org + R"(","name":"TEA","sku":"S","quantity":5},
                                    {"_id":"second","orgId":")" + org + R"(","name":"Other","quantity":5},
                                    {"_id":"third","orgId":")" + org + R"(","name":"tea","sku":"X","quantity":5}])");
  // The item "first" matches by sku and by name and is stored earlier, but the id decides.
  ASSERT_TRUE(sell(R"([{"itemId":"second","sku":"S","name":"tea","quantity":1}])").ok());
  EXPECT_EQ(quantities(), "5 4 5 ");
  // The id finds nothing, so the sku is tried next, and it beats the earlier item whose name TEA
  // also matches.
  ASSERT_TRUE(sell(R"([{"itemId":"gone","sku":"X","name":"tea","quantity":1}])").ok());
  EXPECT_EQ(quantities(), "5 4 4 ");
  // With a name alone, spaces and case are ignored, and the first match in stored order is taken.
  ASSERT_TRUE(sell(R"([{"name":" tea ","quantity":1}])").ok());
  EXPECT_EQ(quantities(), "4 4 4 ");
  // A present itemId of null hides inventoryItemId; the sku still matches.
  ASSERT_TRUE(sell(R"([{"itemId":null,"inventoryItemId":"second","sku":"X","quantity":1}])").ok());
  EXPECT_EQ(quantities(), "4 4 3 ");
  // inventoryItemId is used when itemId is absent, and may be an `$oid` object.
  ASSERT_TRUE(sell(R"([{"inventoryItemId":{"$oid":"second"},"quantity":1}])").ok());
  EXPECT_EQ(quantities(), "4 3 3 ");
}

TEST_F(SaleStock, AnUnknownItemStopsTheSaleWithNothingWritten) {
  h.put_docs("inventory_items", R"([{"_id":"a","orgId":")" + org + R"(","quantity":5},
                                    {"_id":"x","orgId":"other","name":"Theirs","sku":"S","quantity":5}])");
  struct Case {
    const char* lines;
    const char* error;
  };
  // In the first case a good line precedes the unknown one, and its deduction must not be kept.
  // The message names the trimmed name or the id sent, even an empty one; a line with just a sku
  // reads "unknown item". Items of another organisation count as not found.
  const Case cases[] = {
      {R"([{"itemId":"a","quantity":1},{"name":" Theirs ","quantity":1}])", "Inventory item not found for POS sale: Theirs"},
      {R"([{"itemId":"x","sku":"S","quantity":1}])", "Inventory item not found for POS sale: x"},
      {R"([{"itemId":"","quantity":1}])", "Inventory item not found for POS sale: "},
      {R"([{"sku":"S","quantity":1}])", "Inventory item not found for POS sale: unknown item"},
  };
  for (const auto& c : cases) {
    auto done = sell(c.lines);
    ASSERT_FALSE(done.ok()) << c.lines;
    EXPECT_EQ(done.error(), c.error);
    EXPECT_EQ(quantities(), "5 5 ");
    EXPECT_TRUE(h.docs("stock_movements").empty());
  }
  ASSERT_TRUE(store::checkpoint(h.app()));
  // The next test shows that a completed sale leaves this file after a checkpoint, so its absence
  // means that the failed sale wrote no movements.
  EXPECT_FALSE(std::filesystem::exists(h.root().db() / "stock_movements.json"));
}

TEST_F(SaleStock, SkippedLinesStillWriteBothCollections) {
  // None of these lines sells anything: two are not objects and one has quantity 0. That last one
  // names no item, yet it is no error, so the quantity is checked before the item is looked up.
  ASSERT_TRUE(sell(R"([5,{"quantity":0},"x"])").ok());
  ASSERT_TRUE(store::checkpoint(h.app()));
  EXPECT_TRUE(std::filesystem::exists(h.root().db() / "stock_movements.json"));
  EXPECT_TRUE(std::filesystem::exists(h.root().db() / "inventory-items.stock.json"));
}

TEST_F(SaleStock, RestoringPutsBothCollectionsBackAsRead) {
  h.put_docs("inventory_items", R"([{"_id":"a","orgId":")" + org + R"(","quantity":5}])");
  const std::string before = text(h.docs("inventory_items"));
  auto lines = json::parse(R"([{"itemId":"a","quantity":2}])");
  auto snapshot = inventory::apply_pos_sale_to_stock(h.app(), org, "u1", "ORD-1", lines->get_array());
  ASSERT_TRUE(snapshot.ok());
  EXPECT_EQ(quantities(), "3 ");
  ASSERT_TRUE(inventory::restore_pos_sale_stock(h.app(), *snapshot).ok());
  // Comparing the whole text also shows that the updatedAt stamped by the sale is gone, not just
  // that the quantity is 5 again.
  EXPECT_EQ(text(h.docs("inventory_items")), before);
  EXPECT_TRUE(h.docs("stock_movements").empty());
}

TEST(Quantity, SaturatesInsteadOfOverflowing) {
  // Signed overflow is undefined in C++, so results outside the 64-bit range must be held at the
  // nearest limit.
  EXPECT_EQ(inventory::saturating_add(INT64_MAX, 1), INT64_MAX);
  EXPECT_EQ(inventory::saturating_add(INT64_MIN, -1), INT64_MIN);
  EXPECT_EQ(inventory::saturating_sub(INT64_MIN, 1), INT64_MIN);
  // The exact result is one more than INT64_MAX. Subtracting by adding the negated value would
  // fail here, because -INT64_MIN does not fit either.
  EXPECT_EQ(inventory::saturating_sub(0, INT64_MIN), INT64_MAX);
  EXPECT_EQ(inventory::truncate_saturating(-1e300), INT64_MIN);
  EXPECT_EQ(inventory::truncate_saturating(-2.9), -2);
  EXPECT_FALSE(inventory::parse_decimal("1.2.3"));
  EXPECT_FALSE(inventory::parse_decimal("."));
  // Digits before the point may be missing, and the exponent applies: -0.5 * 10 = -5. A point
  // without digits, as above, is no number.
  EXPECT_EQ(*inventory::parse_decimal("-.5e1"), -5.0);
  // A number too large for a double is read as infinity, not refused.
  EXPECT_EQ(*inventory::parse_decimal("1e400"), HUGE_VAL);
}

}  // namespace
}  // namespace vk::testing
