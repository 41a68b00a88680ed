// Creating, listing and naming point-of-sale orders.
#include <gtest/gtest.h>

#include <chrono>

#include "pos/commands.hpp"
#include "pos/orders.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Runs the order commands against a fresh store for a signed-in owner and checks both the reply
// and what was stored. Creation is covered first, with the keys the service sets, the order
// number, refusals and the amounts worked out from the lines; listing and the names shown in the
// register follow. The name lookup behind the register is also called directly on parsed user
// documents, without a harness.
class PosOrders : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  SalesHarness h{{&pos::register_commands}};
  std::string org;
};

TEST_F(PosOrders, CreateSetsTheServiceKeysAndKeepsThePagesOwn) {
  // Sends a value for every key the service sets itself, to show that these are replaced, while
  // total, items and note pass through. Without taxEnabled the total stays 12 although there are
  // no items.
  auto order = h.ok("pos_create_order_cmd",
                    R"({"data":{"_id":"x","orgId":"o","companyId":"o","orderId":"mine","status":"completed",
                        "createdAt":"old","createdByName":"Someone","createdBy":null,"total":12,"items":[],"note":"n"}})");
  const std::string id = str(order, "_id");
  const std::string order_id = str(order, "orderId");
  const std::string at = str(order, "createdAt");
  EXPECT_EQ(id.size(), 24u);
  EXPECT_EQ(order_id.rfind("ORD-", 0), 0u);
  // The part after "ORD-" is a time in milliseconds since the epoch; the bound only shows that it
  // has that size and is not seconds.
  EXPECT_GT(std::stoll(order_id.substr(4)), 1'600'000'000'000LL);
  EXPECT_EQ(at.size(), 24u);
  // Comparing the whole text also proves that the companyId sent along was dropped, and that the
  // null createdBy became the signed-in user.
  EXPECT_EQ(text(order), R"({"_id":")" + id + R"(","createdAt":")" + at + R"(","createdBy":")" + h.user_id() +
                             R"(","createdByName":"Ada Owner","items":[],"note":"n","orderId":")" + order_id +
                             R"(","orgId":")" + org + R"(","status":"pending","total":12})");
  EXPECT_EQ(text(h.docs("pos_orders")), "[" + text(order) + "]");

  // A createdBy that is not null is kept, but createdByName still comes from the session, so the
  // two may name different people.
  auto kept = h.ok("pos_create_order_cmd", R"({"data":{"createdBy":"cashier-7"}})");
  EXPECT_EQ(str(kept, "createdBy"), "cashier-7");
  EXPECT_EQ(str(kept, "createdByName"), "Ada Owner");
}

TEST_F(PosOrders, AnOrderNumberAlreadyTakenGivesTheNextFreeMillisecond) {
  // Every number from now for the next ten seconds is taken, another
  // organisation's too: the clock's own number would repeat one.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  // Odd milliseconds go to this organisation and even ones to the other, so a search limited to
  // one organisation would stop at a number already in use.
  std::string taken = "[";
  for (long long m = now; m < now + 10'000; ++m)
    taken += std::string(m == now ? "" : ",") + R"({"_id":"t)" + std::to_string(m) + R"(","orgId":")" +
             (m % 2 ? org : std::string("other")) + R"(","orderId":"ORD-)" + std::to_string(m) + R"("})";
  h.put_docs("pos_orders", taken + "]");
  // The taken numbers run from now to now + 9,999, so the first free one is now + 10,000. This
  // holds as long as the order is created within those ten seconds.
  EXPECT_EQ(str(h.ok("pos_create_order_cmd", R"({"data":{}})"), "orderId"), "ORD-" + std::to_string(now + 10'000));
  // The order just created now occupies now + 10,000, so the next one moves a millisecond further.
  EXPECT_EQ(str(h.ok("pos_create_order_cmd", R"({"data":{}})"), "orderId"), "ORD-" + std::to_string(now + 10'001));
  EXPECT_EQ(h.docs("pos_orders").size(), 10'002u);
}

TEST_F(PosOrders, CreateRefusesWhatIsNotAnObjectAfterTheSession) {
  EXPECT_EQ(h.call("pos_create_order_cmd", R"({"data":[1]})"), R"({"success":false,"error":"Invalid order payload"})");
  EXPECT_EQ(h.fail("pos_create_order_cmd", R"({"data":"x"})"), "Invalid order payload");
  h.sign_out();
  // The same bad payload now reports the missing session, which shows that the session is checked
  // before the payload.
  EXPECT_EQ(h.fail("pos_create_order_cmd", R"({"data":"x"})"), "Not signed in");
  EXPECT_TRUE(h.docs("pos_orders").empty());
}

// An order from the till, with its VAT switch, stores what its lines work
// out to, not the figures it was sent with (the earlier till's, 5.50 + 1.50
// with VAT summed in floating point: 8.085 of total, 1.085 of VAT).
TEST_F(PosOrders, AnOrderWithItsVatSwitchStoresItsLinesFigures) {
  // The lines give 5.50 + 1.50 = 7.00. The VAT of 1.085 rounds up to 1.09, and the total is the
  // sum of the rounded figures, 7.00 + 1.09 = 8.09. Each stored line also gains its lineTotal.
  auto order = h.ok("pos_create_order_cmd",
                    R"({"data":{"taxEnabled":true,"subtotal":7,"tax":1.0849999999999999,"total":8.085,
                        "items":[{"name":"Tea","price":5.5,"quantity":1},{"name":"Bun","price":1.5,"quantity":1}]}})");
  EXPECT_EQ(text(order.at("items")) + " " + text(order.at("subtotal")) + " " + text(order.at("tax")) + " " +
                text(order.at("total")),
            R"([{"lineTotal":5.5,"name":"Tea","price":5.5,"quantity":1},{"lineTotal":1.5,"name":"Bun","price":1.5,"quantity":1}] 7.0 1.09 8.09)");
  // Rounding comes after multiplying: 1.005 x 2 = 2.01, where a price first rounded to 1.01 would
  // give 2.02. The total of 99 sent along is ignored.
  auto off = h.ok("pos_create_order_cmd",
                  R"({"data":{"taxEnabled":false,"total":99,"items":[{"name":"Tea","price":1.005,"quantity":2}]}})");
  EXPECT_EQ(text(off.at("tax")) + " " + text(off.at("total")), "0.0 2.01");
  // Once taxEnabled is present the lines must be countable: a price given as text, a missing
  // quantity, a zero quantity and items that are not an array are each refused.
  for (const char* items : {R"([{"name":"Tea","price":"5.5","quantity":1}])", R"([{"name":"Tea","price":5.5}])",
                            R"([{"name":"Tea","price":5.5,"quantity":0}])", R"({"name":"Tea"})"})
    EXPECT_EQ(h.fail("pos_create_order_cmd", std::string(R"({"data":{"taxEnabled":true,"items":)") + items + "}}"),
              "Invalid order payload")
        << items;
  // Both numbers are valid by themselves; it is their product, 3e15, that is refused, with its own
  // message.
  EXPECT_EQ(h.fail("pos_create_order_cmd", R"({"data":{"taxEnabled":true,"items":[{"price":1e15,"quantity":3}]}})"),
            "Amount is too large");
  // Only the two accepted orders were stored.
  EXPECT_EQ(h.docs("pos_orders").size(), 2u);
}

// Order c belongs through companyId alone and still counts. a and d share a time and keep their
// stored order, and b, which has no date, comes last, giving "cadb".
TEST_F(PosOrders, ListIsNewestFirstWithinTheOrganisationAndLimited) {
  h.put_docs("pos_orders", R"([
    {"_id":"a","orgId":")" + org + R"(","createdAt":"2024-01-01T00:00:00.001Z"},
    {"_id":"b","orgId":")" + org + R"("},
    {"_id":"c","companyId":")" + org + R"(","createdAt":"2024-01-01T00:00:00.002Z"},
    {"_id":"d","orgId":")" + org + R"(","createdAt":"2024-01-01T00:00:00.001Z"},
    {"_id":"e","orgId":"other","createdAt":"2025-01-01T00:00:00.000Z"}])");
  const auto ids = [&](const std::string& args) {
    std::string out;
    for (const auto& d : h.list("pos_get_orders_cmd", args)) out += str(d, "_id");
    return out;
  };
  EXPECT_EQ(ids("{}"), "cadb");
  // A null limit acts like an absent one, while 0 is a real limit and gives no orders.
  EXPECT_EQ(ids(R"({"limit":null})"), "cadb");
  EXPECT_EQ(ids(R"({"limit":2})"), "ca");
  EXPECT_EQ(ids(R"({"limit":0})"), "");
  // 10.0 is refused while the arguments are read, so the reply is a rejection and not the usual
  // success/error object.
  EXPECT_EQ(h.call("pos_get_orders_cmd", R"({"limit":10.0})"),
            "REJECTED: invalid args `limit` for command `pos_get_orders_cmd`: invalid type: floating point `10.0`, "
            "expected u64");
}

TEST_F(PosOrders, RegisterActivityRefreshesNamesWithoutWriting) {
  // u1 is found by clerkId and u2 by its _id, with {"$oid"} on both sides. "nobody" matches no
  // user, so the name stored in the order has to stand.
  h.put_docs("pos_orders", R"([
    {"_id":"a","orgId":")" + org + R"(","createdBy":"u1","createdByName":"old","completedBy":{"$oid":"u2"},"completedByName":"old2"},
    {"_id":"b","orgId":")" + org + R"(","createdBy":"nobody","createdByName":"kept"}])");
  h.put_docs("users", R"([
    {"clerkId":"u1","publicMetadata":{"fullName":"","firstName":" Bo ","lastName":""}},
    {"_id":{"$oid":"u2"},"email":"two@shop.test"}])");
  auto list = h.ok("pos_get_register_activity_cmd");
  ASSERT_EQ(list.get_array().size(), 2u);
  // The first name is trimmed; the second user has no name at all, so the email stands in.
  EXPECT_EQ(str(list.get_array()[0], "createdByName"), "Bo");
  EXPECT_EQ(str(list.get_array()[0], "completedByName"), "two@shop.test");
  EXPECT_EQ(str(list.get_array()[1], "createdByName"), "kept");
  // The fresh names go into the reply only; the stored order keeps the old one.
  EXPECT_EQ(str(h.docs("pos_orders")[0], "createdByName"), "old");
}

TEST(PosUserName, FirstMatchingDocumentAndItsFirstUsableName) {
  auto users = json::parse(R"([
    {"id":"a","public_metadata":{"fullName":"Full A"},"metadata":{"fullName":"Meta A"}},
    {"id":"b","public_metadata":5,"publicMetadata":{"firstName":"B"},"email":"b@x"},
    {"id":"c","metadata":{"fullName":""},"email":""},
    {"id":"d"},
    {"id":"a","public_metadata":{"fullName":"Later A"}},
    {"id":"e","email":"e@x","firstName":"Tendai","lastName":"Moyo","fullName":"Tendai Moyo","metadata":{"role":"user"}},
    {"id":"f","email":"f@x","firstName":null,"lastName":null,"fullName":"f@x","metadata":{"role":"user"}}])");
  // Stops the test here on a parse failure, since the next line reads the parsed value.
  ASSERT_TRUE(users.ok());
  const auto& list = users->get_array();
  // Two documents have the id "a" and the first wins; within it public_metadata goes before
  // metadata.
  EXPECT_EQ(pos::pos_user_name(list, "a").value_or("-"), "Full A");
  // A public_metadata that is not an object is passed over, and the first name in publicMetadata
  // goes before the email.
  EXPECT_EQ(pos::pos_user_name(list, "b").value_or("-"), "B");
  EXPECT_EQ(pos::pos_user_name(list, "c").value_or("-"), "");
  // A user without any name field gives no result, the same as an unknown id such as "zz".
  EXPECT_FALSE(pos::pos_user_name(list, "d"));
  // The metadata holds only a role, so the name at the top level of the document is used, ahead of
  // the email.
  EXPECT_EQ(pos::pos_user_name(list, "e").value_or("-"), "Tendai Moyo");
  EXPECT_EQ(pos::pos_user_name(list, "f").value_or("-"), "f@x");
  EXPECT_FALSE(pos::pos_user_name(list, "zz"));
}

}  // namespace
}  // namespace vk::testing
