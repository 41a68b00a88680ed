// Completing an order: stock, movements, order, journal entry and payment
// in this order, once; every refusal before the first write; the stock put
// back when writing the order fails.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "inventory/commands.hpp"
#include "pos/commands.hpp"
#include "pos/sales_harness.hpp"
#include "store/collections.hpp"
#include "support/file_size_limit.hpp"

namespace vk::testing {
namespace {

// Stores two stocked items and gives the tests short ways to create an order, complete it and look
// at the stock. The tests then read the collections to see how far a completion got.
class CompleteOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    org = h.sign_up_owner();
    h.put_docs("inventory_items", R"([{"_id":"tea","orgId":")" + org + R"(","name":"Tea","sku":"T-1","quantity":10,"price":2},
                                      {"_id":"bun","orgId":")" + org + R"(","name":"Bun","quantity":5,"price":1}])");
  }

  std::string create(const std::string& extra = "") {
    // Three teas and two buns, 3 x 2 + 2 x 1 = 8. The lines differ on purpose in shape: the bun
    // uses `inventoryItemId` and a quantity in text, and both forms must reach the stock. `extra`
    // lands inside `data`, so it has to begin with a comma.
    auto order = h.ok("pos_create_order_cmd",
                      R"({"data":{"items":[{"itemId":"tea","sku":"T-1","name":"Tea","price":2,"quantity":3},
                                           {"inventoryItemId":"bun","name":"Bun","price":1,"quantity":"2"}],
                                  "subtotal":8,"tax":0,"total":8,"paymentMethod":"cash")" +
                          extra + "}}");
    return str(order, "_id");
  }
  std::string complete(const std::string& id, const std::string& more = R"(,"method":"cash")") {
    // Gives back the raw reply, so refusals can be compared whole. `more` follows the order id and
    // must begin with a comma; passing it replaces the default method, which then has to be named
    // again.
    return h.call("pos_complete_order_cmd", R"({"input":{"orderId":")" + id + R"(")" + more + "}}");
  }
  std::string quantities() {
    // In stored order, tea before bun: "10 5 " before a sale and "7 3 " after the order that
    // `create` makes.
    std::string out;
    for (const auto& d : h.docs("inventory_items")) out += text(*json::find(d, "quantity")) + " ";
    return out;
  }
  // Every collection file's bytes, to show that nothing was written.
  std::map<std::string, std::string> files() {
    // Keyed by file name, so two snapshots compare equal whatever order the directory is listed
    // in, and a newly created file shows up as a difference.
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(h.root().db())) {
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }

  SalesHarness h{{&pos::register_commands, &inventory::register_commands}};
  std::string org;
};

TEST_F(CompleteOrder, ASaleReachesStockLedgerAndFinanceOnce) {
  const std::string id = create();
  // An order has two ids: stock movements refer to `orderId`, while the journal entry and the
  // payment refer to `_id`.
  const std::string order_id = str(h.docs("pos_orders")[0], "orderId");
  auto done = json::parse(complete(id, R"(,"method":"paynow","reference":"R-9")"));
  ASSERT_TRUE(done.ok());
  const json::value& order = *json::find(*done, "data");
  EXPECT_EQ(str(order, "status"), "completed");
  // The method "paynow" is stored as "ecocash".
  EXPECT_EQ(str(order, "paymentMethod"), "ecocash");
  EXPECT_EQ(str(order, "paymentReference"), "R-9");
  EXPECT_EQ(str(order, "completedBy"), h.user_id());
  EXPECT_EQ(str(order, "completedByName"), "Ada Owner");
  // The length of a UTC timestamp with milliseconds, such as 2026-05-02T00:00:00.000Z.
  EXPECT_EQ(str(order, "completedAt").size(), 24u);
  EXPECT_EQ(text(h.docs("pos_orders")[0]), text(order));

  EXPECT_EQ(quantities(), "7 3 ");
  auto movements = h.docs("stock_movements");
  ASSERT_EQ(movements.size(), 2u);
  for (const auto& m : movements) {
    EXPECT_EQ(str(m, "type"), "OUT");
    EXPECT_EQ(str(m, "reason"), "POS sale");
    EXPECT_EQ(str(m, "reference"), order_id);
    EXPECT_EQ(str(m, "createdBy"), h.user_id());
    EXPECT_FALSE(m.get_object().contains("location"));
  }
  EXPECT_EQ(str(movements[1], "itemId"), "bun");

  auto journal = h.docs("journal_entries");
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(str(journal[0], "sourceRef"), "pos:completed:" + id);
  auto payments = h.docs("payments");
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(str(payments[0], "sourceRef"), "pos:" + id);

  // The same completion again answers the order and writes nothing.
  const auto before = files();
  EXPECT_EQ(complete(id), R"({"success":true,"data":)" + text(order) + "}");
  EXPECT_EQ(files(), before);
}

// A total sent as decimal text is the amount the ledger and the payment take.
TEST_F(CompleteOrder, ATotalInDecimalTextPostsThatAmount) {
  // With no items there is no stock to move, which leaves the amount as the one thing under test.
  auto order = h.ok("pos_create_order_cmd", R"({"data":{"items":[],"total":"12.50"}})");
  const std::string id = str(order, "_id");
  // `rfind` with position 0 tests whether the reply starts with this text.
  ASSERT_EQ(complete(id).rfind(R"({"success":true)", 0), 0u);
  auto journal = h.docs("journal_entries");
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(text(journal[0].at("lines").get_array()[0].at("debit")), "12.5");
  auto payments = h.docs("payments");
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(text(payments[0].at("amount")), "12.5");
}

// Money is kept at cents: the order as written, its payment and its posting
// carry the amount the receipt shows, also for an order stored before.
TEST_F(CompleteOrder, TotalsPaymentsAndPostingsAreWrittenAtCents) {
  // 8.72025 becomes 8.72 and 0.41525 becomes 0.42 already when the order is created.
  auto order = h.ok("pos_create_order_cmd",
                    R"({"data":{"items":[],"subtotal":8.305,"tax":0.41525,"total":8.72025,"paymentMethod":"card"}})");
  EXPECT_EQ(text(order.at("total")) + " " + text(order.at("tax")), "8.72 0.42");
  auto stored = h.docs("pos_orders");
  // Stored directly to get past the rounding at creation, so completion itself has to turn 7.5075
  // into 7.51.
  stored.push_back(*json::parse(R"({"_id":"old","orgId":")" + org + R"(","status":"pending","items":[],"total":7.5075})"));
  h.put_docs("pos_orders", stored);
  for (const std::string& id : {str(order, "_id"), std::string("old")})
    ASSERT_EQ(complete(id, R"(,"method":"card")").rfind(R"({"success":true)", 0), 0u) << id;
  // Payments come first and then journal debits, each in the order the two sales were completed.
  std::string amounts;
  for (const auto& p : h.docs("payments")) amounts += text(p.at("amount")) + " ";
  for (const auto& e : h.docs("journal_entries")) amounts += text(e.at("lines").get_array()[0].at("debit")) + " ";
  EXPECT_EQ(amounts, "8.72 7.51 8.72 7.51 ");
}

TEST_F(CompleteOrder, AnOrderWithAFigureTooLargeIsRefused) {
  // The second order has a harmless total of 1, but its line comes to 2 x 1.7e308, beyond what a
  // double can hold; the lines are checked as well as the total.
  for (const char* data : {R"({"items":[],"total":1.7e308})",
                           R"({"items":[{"itemId":"tea","price":1.7e308,"quantity":2}],"total":1})"})
    EXPECT_EQ(h.fail("pos_create_order_cmd", std::string(R"({"data":)") + data + "}"), "Amount is too large") << data;
  EXPECT_TRUE(h.docs("pos_orders").empty());
}

TEST_F(CompleteOrder, OnlyPendingOrdersComplete) {
  const std::string id = create();
  auto orders = h.docs("pos_orders");
  // Edits the stored document directly, which puts the order in a state without running the
  // command that would normally lead there.
  orders[0].get_object()["status"] = "refunded";
  h.put_docs("pos_orders", orders);
  const auto before = files();
  EXPECT_EQ(complete(id), R"({"success":false,"error":"Order already refunded"})");
  orders[0].get_object()["status"] = "cancelled";
  h.put_docs("pos_orders", orders);
  EXPECT_EQ(complete(id), R"({"success":false,"error":"Order is not pending"})");
  EXPECT_EQ(quantities(), "10 5 ");
  // The movements file does not exist yet, so its absence after the refusals shows that no
  // movement was written.
  EXPECT_FALSE(before.count("stock_movements.json"));
  EXPECT_FALSE(files().count("stock_movements.json"));

  // An order without a status counts as pending and completes.
  orders[0].get_object().erase("status");
  h.put_docs("pos_orders", orders);
  EXPECT_EQ(str(*json::find(*json::parse(complete(id)), "data"), "status"), "completed");
}

TEST_F(CompleteOrder, AnUnknownItemWritesNothing) {
  // The valid tea comes before the unknown item, so a completion that deducted line by line would
  // already have changed the stock when it met the ghost. The items must all be found before the
  // first write.
  auto order = h.ok("pos_create_order_cmd",
                    R"({"data":{"items":[{"itemId":"tea","quantity":1},{"itemId":"ghost","name":"Ghost","quantity":1}],"total":3}})");
  const auto before = files();
  EXPECT_EQ(complete(str(order, "_id")),
            R"({"success":false,"error":"Inventory item not found for POS sale: Ghost"})");
  EXPECT_EQ(files(), before);
}

TEST_F(CompleteOrder, RefusalsOfTheOrderItself) {
  // Another organisation's order gets the same answer as an id that does not exist, so the reply
  // does not reveal that it is there.
  h.put_docs("pos_orders", R"([{"_id":"theirs","orgId":"other","status":"pending"}])");
  EXPECT_EQ(complete("theirs"), R"({"success":false,"error":"Order not found"})");
  EXPECT_EQ(complete("nope"), R"({"success":false,"error":"Order not found"})");
  // A missing method is rejected while the arguments are read, so the answer is not the usual JSON
  // reply.
  EXPECT_EQ(h.call("pos_complete_order_cmd", R"({"input":{"orderId":"x"}})"),
            "REJECTED: invalid args `input` for command `pos_complete_order_cmd`: missing field `method`");
  h.sign_out();
  // The sign-in is checked before the order is looked up; otherwise this would say "Order not
  // found".
  EXPECT_EQ(complete("theirs"), R"({"success":false,"error":"Not signed in"})");
}

TEST_F(CompleteOrder, ReferenceItemsAndTotalsAsThePageSentThem) {
  // Items that are not a list count as none, so the sale completes without touching stock.
  auto order = h.ok("pos_create_order_cmd", R"({"data":{"items":{"not":"a list"},"paymentReference":"OLD","total":"5"}})");
  auto done = *json::find(*json::parse(complete(str(order, "_id"), R"(,"method":"PayNow")")), "data");
  // Just the lower-case "paynow" of the earlier test is renamed; this spelling is stored as sent.
  EXPECT_EQ(str(done, "paymentMethod"), "PayNow");
  EXPECT_EQ(str(done, "paymentReference"), "OLD");
  EXPECT_EQ(quantities(), "10 5 ");
  EXPECT_FALSE(files().count("stock_movements.json"));

  auto second = h.ok("pos_create_order_cmd", R"({"data":{"paymentReference":"OLD","total":1}})");
  // An empty reference that was sent replaces the old one, while leaving the field out, as above,
  // keeps it.
  auto done2 = *json::find(*json::parse(complete(str(second, "_id"), R"(,"method":"card","reference":"")")), "data");
  EXPECT_EQ(str(done2, "paymentReference"), "");
}

TEST_F(CompleteOrder, AFailedPaymentMirrorIsReportedAndTheSaleStands) {
  // The order is created before the payments file is spoiled, so the failure can come from the
  // completion alone.
  const std::string id = create();
  { std::ofstream(h.root().db() / store::collection_file_name("payments")) << "{broken"; }
  ::testing::internal::CaptureStderr();
  const std::string reply = complete(id);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(str(*json::find(*json::parse(reply), "data"), "status"), "completed");
  EXPECT_EQ(err.rfind("[pos] finance payment sync failed: ", 0), 0u) << err;
  // One newline means one line of log for the failure, however long the reason.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(h.docs("journal_entries").size(), 1u);
}

// Another organisation's document too large to be written under the limit.
json::object padding_doc() {
  // At 200,000 characters it takes its collection's file past the 100,000 limit used below, and as
  // another organisation's document it stays out of the orders and stock under test.
  json::object big;
  big["_id"] = "padding";
  big["orgId"] = "other";
  big["pad"] = std::string(200'000, 'p');
  return big;
}

TEST_F(CompleteOrder, StockIsPutBackWhenTheOrderCannotBeWritten) {
  const std::string id = create();
  auto orders = h.docs("pos_orders");
  orders.push_back(padding_doc());
  // Only the orders file is oversized. Stock and movements are small enough to be written under
  // the limit, so the failure comes after both and both have to be undone.
  h.put_docs("pos_orders", orders);
  const std::string items_before = text(h.docs("inventory_items"));
  std::string reply;
  {
    // The limit ends with this block, so the checks and the retry below can write again.
    FileSizeLimit limit(100'000);
    reply = complete(id);
  }
  EXPECT_EQ(reply.rfind(R"({"success":false,"error":")", 0), 0u) << reply;
  EXPECT_EQ(text(h.docs("inventory_items")), items_before);
  EXPECT_TRUE(h.docs("stock_movements").empty());
  EXPECT_EQ(str(h.docs("pos_orders")[0], "status"), "pending");
  EXPECT_TRUE(h.docs("journal_entries").empty());

  // A retry deducts once.
  EXPECT_EQ(str(*json::find(*json::parse(complete(id)), "data"), "status"), "completed");
  // Had the first attempt's deduction stayed, the retry would leave 4 and 1.
  EXPECT_EQ(quantities(), "7 3 ");
  EXPECT_EQ(h.docs("stock_movements").size(), 2u);
}

TEST_F(CompleteOrder, ItemsArePutBackWhenTheMovementsCannotBeWritten) {
  const std::string id = create();
  // Here it is the movements file that cannot be rewritten. This fails one step earlier than in
  // the test above, after the items are deducted and before the order is touched.
  h.put_docs("stock_movements", json::array{padding_doc()});
  const std::string items_before = text(h.docs("inventory_items"));
  std::string reply;
  {
    FileSizeLimit limit(100'000);
    reply = complete(id);
  }
  EXPECT_EQ(reply.rfind(R"({"success":false,"error":")", 0), 0u) << reply;
  EXPECT_EQ(text(h.docs("inventory_items")), items_before);
  // The padding document alone is left, so no movement of the failed sale remains.
  EXPECT_EQ(h.docs("stock_movements").size(), 1u);
  EXPECT_EQ(str(h.docs("pos_orders")[0], "status"), "pending");
}

}  // namespace
}  // namespace vk::testing
