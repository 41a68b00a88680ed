// The cashier's road from end to end, through the commands only: stock and
// a supplier set up, a sale completed once, a refused sale, a purchase order
// through its statuses, a conversion and the receipt design.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "currencies/commands.hpp"
#include "inventory/commands.hpp"
#include "payments/commands.hpp"
#include "pos/commands.hpp"
#include "pos/sales_harness.hpp"
#include "purchase_orders/commands.hpp"
#include "receipt/commands.hpp"

namespace vk::testing {
namespace {

// Runs one shop through a chain of commands in which later steps use the ids and stock left by
// earlier ones, so the order of the steps matters. Replies are checked against the listings and
// against the stored journal and payment documents. For steps that must write nothing, file_bytes
// maps each file name in the database directory to its content before and after; comparing the two
// maps shows a changed, added or removed file.
std::map<std::string, std::string> file_bytes(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  // Looks at the directory itself and not below it. The map sorts by name, so the unspecified
  // order of the iteration cannot make two equal snapshots differ.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // Binary mode keeps line endings as they are on disk, so the comparison is byte for byte.
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

TEST(SalesScenario, FromStockToLedgerAndBack) {
  // All six modules share one harness and one data root, because a completed sale reaches into
  // stock, journal and payments as well as orders.
  SalesHarness h{{&inventory::register_commands, &pos::register_commands, &purchase_orders::register_commands,
                  &currencies::register_commands, &receipt::register_commands, &payments::register_commands}};
  const std::string org = h.sign_up_owner();

  // Stock and a supplier.
  const std::string tea = str(h.ok("inventory_create_item_cmd",
                                   R"({"data":{"name":"Tea","sku":"T-1","quantity":20,"price":2.5,"location":"Front"}})"),
                              "_id");
  const std::string bun = str(h.ok("inventory_create_item_cmd",
                                   R"({"data":{"name":"Bun","sku":"B-1","quantity":8,"price":1}})"),
                              "_id");
  const std::string supplier = str(h.ok("inventory_create_supplier_cmd", R"({"data":{"name":"Acme Foods"}})"), "_id");
  EXPECT_EQ(h.list("inventory_get_all_suppliers_cmd").size(), 1u);

  // A sale of two lines.
  auto created = h.ok("pos_create_order_cmd", R"({"data":{"items":[
      {"itemId":")" + tea + R"(","inventoryItemId":")" + tea + R"(","sku":"T-1","name":"Tea","price":2.5,"quantity":4},
      {"itemId":")" + bun + R"(","inventoryItemId":")" + bun + R"(","sku":"B-1","name":"Bun","price":1,"quantity":3}],
      "subtotal":13,"tax":0,"total":13,"paymentMethod":"cash","createdBy":null}})");
  // This is the document's _id, which completion takes; the printed number in orderId is a
  // different value and is what the stock movements refer to.
  const std::string order = str(created, "_id");
  EXPECT_EQ(str(created, "status"), "pending");
  auto completed = h.ok("pos_complete_order_cmd", R"({"input":{"orderId":")" + order + R"(","method":"cash"}})");
  EXPECT_EQ(str(completed, "status"), "completed");

  // Tea goes from 20 to 16 after selling 4, and Bun from 8 to 5 after selling 3. The list gives
  // Bun first although Tea was created first.
  std::string stock;
  for (const auto& item : h.list("inventory_get_all_items_cmd")) stock += str(item, "name") + "=" + text(*json::find(item, "quantity")) + " ";
  EXPECT_EQ(stock, "Bun=5 Tea=16 ");
  auto movements = h.list("inventory_get_stock_movements_cmd", R"({"filters":{"type":"OUT"}})");
  // One outgoing movement for each order line. The assertion stops the test if the count is off,
  // before the entries are looked at.
  ASSERT_EQ(movements.size(), 2u);
  for (const auto& m : movements) {
    EXPECT_EQ(str(m, "reason"), "POS sale");
    EXPECT_EQ(str(m, "reference"), str(created, "orderId"));
  }
  auto journal = h.docs("journal_entries");
  ASSERT_EQ(journal.size(), 1u);
  // The journal entry and the payment each carry the order's _id in sourceRef, with different
  // prefixes, so both can be traced back to the sale.
  EXPECT_EQ(str(journal[0], "sourceRef"), "pos:completed:" + order);
  auto payments = h.docs("payments");
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(str(payments[0], "sourceRef"), "pos:" + order);
  EXPECT_EQ(h.list("pos_get_orders_cmd").size(), 1u);

  // The same completion again writes nothing.
  auto before = file_bytes(h.root().db());
  // Completing a completed order succeeds and returns the same document as the first time. With
  // the files unchanged, stock is not taken twice and no second payment or journal entry appears.
  EXPECT_EQ(text(h.ok("pos_complete_order_cmd", R"({"input":{"orderId":")" + order + R"(","method":"cash"}})")),
            text(completed));
  EXPECT_EQ(file_bytes(h.root().db()), before);

  // A sale naming an unknown item writes nothing at its completion.
  auto ghost = h.ok("pos_create_order_cmd",
                    R"({"data":{"items":[{"itemId":")" + tea + R"(","quantity":1},{"itemId":"nope","name":"Ghost","quantity":1}],"total":3}})");
  // The snapshot is taken again because creating the order wrote to the store; creation accepts
  // the unknown item, and only completion refuses it.
  before = file_bytes(h.root().db());
  EXPECT_EQ(h.fail("pos_complete_order_cmd", R"({"input":{"orderId":")" + str(ghost, "_id") + R"(","method":"cash"}})"),
            "Inventory item not found for POS sale: Ghost");
  // The Tea line comes first and could be sold from the 16 left, yet its stock is untouched too:
  // one bad line stops the whole sale before anything is written.
  EXPECT_EQ(file_bytes(h.root().db()), before);

  // A purchase order through its statuses.
  auto po = h.ok("purchase_orders_create_cmd", R"({"data":{"vendor":"Acme Foods","vendorId":")" + supplier +
                                                   R"(","status":"draft","lines":[],"total":0}})");
  const std::string po_number = str(po, "poNumber");
  // No poNumber was sent, so the order takes its own _id as its number, and the commands below
  // find it by that.
  EXPECT_EQ(po_number, str(po, "_id"));
  EXPECT_EQ(str(h.ok("purchase_orders_update_cmd", R"({"poNumber":")" + po_number + R"(","data":{"status":"sent"}})"),
                "status"),
            "sent");
  // Approval has its own command, which also takes who approved; the steps to sent and received go
  // through the general update.
  EXPECT_EQ(str(h.ok("purchase_orders_approve_cmd", R"({"poNumber":")" + po_number + R"(","approvedBy":"me"})"),
                "status"),
            "approved");
  EXPECT_EQ(str(h.ok("purchase_orders_update_cmd", R"({"poNumber":")" + po_number + R"(","data":{"status":"received"}})"),
                "status"),
            "received");
  // Finding the order under "received" shows that the last status was stored and not just returned
  // in the reply.
  EXPECT_EQ(h.list("purchase_orders_get_by_status_cmd", R"({"orgId":")" + org + R"(","status":"received"})").size(), 1u);

  // A conversion.
  EXPECT_EQ(h.call("currencies_convert_currency_cmd", R"({"amount":100,"fromCode":"USD","toCode":"ZAR"})"),
            R"({"success":true,"data":{"amount":1850.0,"from":"USD","to":"ZAR"}})");

  // The receipt design saved and read.
  auto saved = h.ok("receipt_update_design_for_current_org_cmd", R"({"settings":{"showQrCode":false}})");
  EXPECT_EQ(text(*json::find(*json::find(saved, "settings"), "showQrCode")), "false");
  // Reading the design back gives exactly what the update returned, so the reply already was the
  // full stored design.
  EXPECT_EQ(text(h.ok("receipt_get_design_for_current_org_cmd")), text(saved));
  // Only one setting was sent; the branding was filled in with the name given when the owner
  // signed up.
  EXPECT_EQ(str(*json::find(saved, "branding"), "companyName"), "Corner Shop");
}

}  // namespace
}  // namespace vk::testing
