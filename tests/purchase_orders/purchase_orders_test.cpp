// Purchase orders: creation with its number, updates and approval from any
// status, deletion, and the lists of the session's organisation.
#include <gtest/gtest.h>

#include "pos/sales_harness.hpp"
#include "purchase_orders/commands.hpp"

namespace vk::testing {
namespace {

// Each test starts signed in as the owner of a new organisation, whose id is kept in org for
// building arguments and expected texts.
class PurchaseOrders : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  json::value create(const std::string& data) { return h.ok("purchase_orders_create_cmd", R"({"data":)" + data + "}"); }
  SalesHarness h{{&purchase_orders::register_commands}};
  std::string org;
};

// Creation replaces the caller's _id, orgId, poNumber and both timestamps, and drops companyId.
// The order number is the new document's own id, and the remaining fields are stored as sent.
TEST_F(PurchaseOrders, CreateNumbersTheOrderWithItsId) {
  auto po = create(R"({"_id":"x","orgId":"o","companyId":"o","poNumber":"P","createdAt":"c","updatedAt":"u",
                       "vendor":"Acme","status":"draft","lines":[{"description":"Nails","quantity":2,"unitPrice":1.5,"total":3}],"total":3})");
  const std::string id = str(po, "_id");
  const std::string created = str(po, "createdAt");
  // The date and time up to the seconds take 19 characters, so the rest is the fraction. It is
  // always zero here, which is why orders made within one second cannot be told apart by time.
  EXPECT_EQ(created.substr(19), ".000Z");
  // The expected text lists the keys in alphabetical order, as the serialised document does, and
  // not in the order they were sent.
  EXPECT_EQ(text(po), R"({"_id":")" + id + R"(","createdAt":")" + created +
                          R"(","lines":[{"description":"Nails","quantity":2,"total":3,"unitPrice":1.5}],"orgId":")" + org +
                          R"(","poNumber":")" + id + R"(","status":"draft","total":3,"updatedAt":")" + str(po, "updatedAt") +
                          R"(","vendor":"Acme"})");
  EXPECT_EQ(text(h.docs("purchase_orders")), "[" + text(po) + "]");
  // No status is filled in when the caller gives none.
  EXPECT_FALSE(create("{}").get_object().contains("status"));
  EXPECT_EQ(h.fail("purchase_orders_create_cmd", R"({"data":[]})"), "Invalid purchase order payload");
}

// No order of statuses is enforced: the order goes from sent to approved, received and cancelled,
// and is then approved again.
TEST_F(PurchaseOrders, ThroughItsStatuses) {
  const std::string id = str(create(R"({"vendor":"Acme","status":"draft"})"), "_id");
  // Holds the id that creation also used as number. It keeps finding the order after the number is
  // changed to "P-1" below, so the argument called poNumber is matched against the _id.
  const std::string po = R"("poNumber":")" + id + R"(")";
  auto sent = h.ok("purchase_orders_update_cmd", "{" + po + R"(,"data":{"status":"sent","_id":"z","orgId":"o","companyId":"o"}})");
  EXPECT_EQ(str(sent, "status"), "sent");
  EXPECT_EQ(str(sent, "_id"), id);
  EXPECT_EQ(str(sent, "orgId"), org);
  EXPECT_FALSE(sent.get_object().contains("companyId"));
  auto approved = h.ok("purchase_orders_approve_cmd", "{" + po + R"(,"approvedBy":"boss"})");
  EXPECT_EQ(str(approved, "status"), "approved");
  EXPECT_EQ(str(approved, "approvedBy"), "boss");
  EXPECT_EQ(str(h.ok("purchase_orders_update_cmd", "{" + po + R"(,"data":{"status":"received"}})"), "status"),
            "received");
  EXPECT_EQ(str(h.ok("purchase_orders_update_cmd", "{" + po + R"(,"data":{"status":"cancelled","poNumber":"P-1"}})"),
                "poNumber"),
            "P-1");
  // A cancelled order can be approved, and the new approver replaces the earlier one.
  EXPECT_EQ(str(h.ok("purchase_orders_approve_cmd", "{" + po + R"(,"approvedBy":"boss2"})"), "status"), "approved");
  EXPECT_EQ(str(h.ok("purchase_orders_get_cmd", "{" + po + "}"), "approvedBy"), "boss2");
  EXPECT_EQ(h.fail("purchase_orders_update_cmd", "{" + po + R"(,"data":"x"})"), "Invalid update payload");
  // The whole reply is compared here to pin its envelope. A second delete is an error, while
  // getting the deleted order succeeds with null.
  EXPECT_EQ(h.call("purchase_orders_delete_cmd", "{" + po + "}"), R"({"success":true,"data":true})");
  EXPECT_EQ(h.fail("purchase_orders_delete_cmd", "{" + po + "}"), "Purchase order not found");
  EXPECT_EQ(h.call("purchase_orders_get_cmd", "{" + po + "}"), R"({"success":true,"data":null})");
}

TEST_F(PurchaseOrders, AnotherOrganisationsOrdersAreOutOfReach) {
  h.put_docs("purchase_orders", R"([{"_id":"theirs","orgId":"other","status":"draft"}])");
  // The data 5 is no valid patch either, but the missing order has to be reported first. An order
  // of another organisation thus looks the same as one that doesn't exist.
  EXPECT_EQ(h.fail("purchase_orders_update_cmd", R"({"poNumber":"theirs","data":5})"), "Purchase order not found");
  EXPECT_EQ(h.fail("purchase_orders_approve_cmd", R"({"poNumber":"theirs","approvedBy":"me"})"),
            "Purchase order not found");
  EXPECT_EQ(h.fail("purchase_orders_delete_cmd", R"({"poNumber":"theirs"})"), "Purchase order not found");
  EXPECT_EQ(h.call("purchase_orders_get_cmd", R"({"poNumber":"theirs"})"), R"({"success":true,"data":null})");
  // The stored order still reads "draft", so the refused approval wrote nothing.
  EXPECT_EQ(str(h.docs("purchase_orders")[0], "status"), "draft");
  for (const char* command : {"purchase_orders_get_by_org_cmd"})
    EXPECT_EQ(h.fail(command, R"({"orgId":"other"})"), "Cannot access another organization");
  EXPECT_EQ(h.fail("purchase_orders_get_by_status_cmd", R"({"orgId":"other","status":"draft"})"),
            "Cannot access another organization");
  EXPECT_EQ(h.fail("purchase_orders_get_by_vendor_cmd", R"({"orgId":"other","vendor":"A"})"),
            "Cannot access another organization");
}

TEST_F(PurchaseOrders, ListsAreNewestFirstAndKeepCreationOrderWithinASecond) {
  // Orders a and c fall in the same second, b is the newest, d has an unreadable time and e
  // belongs to another organisation. The capital in b's status and the small letter in its vendor
  // test that filters match exactly.
  h.put_docs("purchase_orders", R"([
    {"_id":"a","orgId":")" + org + R"(","createdAt":"2024-01-01T00:00:00.000Z","status":"draft","vendor":"Acme"},
    {"_id":"b","orgId":")" + org + R"(","createdAt":"2024-03-01T00:00:00.000Z","status":"Draft","vendor":"acme"},
    {"_id":"c","orgId":")" + org + R"(","createdAt":"2024-01-01T00:00:00.999Z","status":"draft","vendor":"Acme"},
    {"_id":"d","orgId":")" + org + R"(","createdAt":"garbage","status":"sent"},
    {"_id":"e","orgId":"other","createdAt":"2025-01-01T00:00:00.000Z","status":"draft"}])");
  // Joins the ids without a separator, which stays readable only while each id is a single letter.
  const auto ids = [&](const std::string& command, const std::string& args) {
    std::string out;
    for (const auto& d : h.list(command, args)) out += str(d, "_id");
    return out;
  };
  const std::string mine = R"("orgId":")" + org + R"(")";
  // Although c was created 999 milliseconds after a, times are compared by whole seconds, so the
  // two tie and keep their stored order. The unreadable time of d sorts last.
  EXPECT_EQ(ids("purchase_orders_get_by_org_cmd", "{" + mine + "}"), "bacd");
  EXPECT_EQ(ids("purchase_orders_get_by_status_cmd", "{" + mine + R"(,"status":"draft"})"), "ac");
  EXPECT_EQ(ids("purchase_orders_get_by_vendor_cmd", "{" + mine + R"(,"vendor":"Acme"})"), "ac");
  EXPECT_EQ(ids("purchase_orders_get_for_current_org_cmd", "{}"), "bacd");
  EXPECT_EQ(ids("purchase_orders_get_for_current_org_cmd", R"({"limit":2})"), "ba");
  // A limit of 0 gives an empty list rather than all orders.
  EXPECT_EQ(ids("purchase_orders_get_for_current_org_cmd", R"({"limit":0})"), "");
}

}  // namespace
}  // namespace vk::testing
