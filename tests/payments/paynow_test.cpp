// Mobile-money requests: recorded locally, never sent anywhere, refused
// without PAYNOW_INTEGRATION_ID, polled from pending to processing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "payments/commands.hpp"
#include "pos/sales_harness.hpp"

namespace vk::testing {
namespace {

// Starts and polls payment requests through the command layer, compares the replies as whole
// texts, and reads the plan_payments collection to see what was stored. The start and poll helpers
// wrap their argument as JSON and send it through the harness, for the organisation signed up in
// SetUp. The environment variable belongs to the whole process, so SetUp sets it before each test
// and TearDown removes it afterwards. Refusals come in two shapes, a reply with success false or a
// text beginning REJECTED, and the expectations keep them apart.
class PayNow : public ::testing::Test {
 protected:
  void SetUp() override {
    org = h.sign_up_owner();
    ::setenv("PAYNOW_INTEGRATION_ID", "integration-1", 1);
  }
  void TearDown() override { ::unsetenv("PAYNOW_INTEGRATION_ID"); }
  // The input is spliced in as raw JSON, so a caller may pass an object with named fields or an
  // array of positional arguments.
  std::string start(const std::string& input) {
    return h.call("payments_initiate_pos_paynow_payment_cmd", R"({"input":)" + input + "}");
  }
  std::string poll(const std::string& id) {
    return h.call("payments_check_plan_payment_status_cmd", R"({"paymentId":")" + id + R"("})");
  }
  SalesHarness h{{&payments::register_commands}};
  std::string org;
};

TEST_F(PayNow, ARequestIsRecordedAndPolledToProcessing) {
  auto reply = json::parse(start(R"({"orgId":")" + org + R"(","amount":12,"msisdn":"0771234567"})"));
  ASSERT_TRUE(reply.ok());
  const json::value& doc = *json::find(*reply, "data");
  const std::string id = str(doc, "_id");
  const std::string at = str(doc, "createdAt");
  // The first 19 characters are the date and time to the second, so this pins the milliseconds to
  // zero.
  EXPECT_EQ(at.substr(19), ".000Z");
  // The ids and the time are read back from the reply, so only the rest is fixed: 12 becomes 12.0,
  // the currency defaults to USD and the method to ecocash. The x delimiter is needed because the
  // text itself contains a parenthesis followed by a quote, which would end a plain raw string.
  EXPECT_EQ(text(doc), R"({"_id":")" + id + R"(","amount":12.0,"createdAt":")" + at + R"(","createdBy":")" + h.user_id() +
                           R"(","currency":"USD","msisdn":"0771234567","orgId":")" + org +
                           R"x(","planId":null,"planName":"POS payment (ecocash)","pollUrl":"stub://paynow/poll/)x" + id +
                           R"(","reason":"POS sale","sourceReference":")" + str(doc, "sourceReference") +
                           R"(","status":"pending","updatedAt":")" + at + R"("})");
  EXPECT_NE(str(doc, "sourceReference"), id);

  const std::string processing = R"({"success":true,"data":{"paid":false,"response":"stub://paynow/poll/)" + id +
                                 R"(","status":"processing"}})";
  EXPECT_EQ(poll(id), processing);
  EXPECT_EQ(str(h.docs("plan_payments")[0], "status"), "processing");
  // A second poll changes nothing: the request stays at processing and is not taken for paid.
  EXPECT_EQ(poll(id), processing);

  // The positional form: organisation, amount, number, method. A null number is kept as null, and
  // the method shows in planName.
  auto card = json::parse(start(R"([")" + org + R"(",1.5,null,"card"])"));
  EXPECT_EQ(str(*json::find(*card, "data"), "planName"), "POS payment (card)");
  EXPECT_EQ(text(*json::find(*json::find(*card, "data"), "msisdn")), "null");
}

TEST_F(PayNow, RefusedWithoutConfigurationOrForAnotherOrganisation) {
  const std::string input = R"({"orgId":")" + org + R"(","amount":1})";
  // A blank value counts as no configuration, just like an unset variable.
  for (const char* value : {"", "  \t"}) {
    ::setenv("PAYNOW_INTEGRATION_ID", value, 1);
    EXPECT_EQ(start(input),
              R"x({"success":false,"error":"PayNow is not configured for desktop (optional — use cash/card)."})x");
  }
  ::unsetenv("PAYNOW_INTEGRATION_ID");
  EXPECT_EQ(start(input), R"x({"success":false,"error":"PayNow is not configured for desktop (optional — use cash/card)."})x");
  // The variable is still unset here, so this message shows that the organisation is checked
  // before the configuration.
  EXPECT_EQ(start(R"({"orgId":"other","amount":1})"),
            R"({"success":false,"error":"Cannot initiate payment for another organization"})");
  EXPECT_TRUE(h.docs("plan_payments").empty());
  h.sign_out();
  EXPECT_EQ(start(input), "REJECTED: Not signed in");
}

// The first request is wrong in three ways at once, and the ownership message wins. Polling has no
// such rule: the same member, still without the variable, moves p1 to processing.
TEST_F(PayNow, ACashierWhoIsNotTheOwnerIsRefusedFirst) {
  h.sign_in_member();
  ::unsetenv("PAYNOW_INTEGRATION_ID");
  EXPECT_EQ(start(R"({"orgId":"other","amount":1})"), "REJECTED: Only the organisation owner can perform this action");
  h.put_docs("plan_payments", R"([{"_id":"p1","orgId":")" + org + R"(","status":"pending"}])");
  EXPECT_EQ(poll("p1"), R"({"success":true,"data":{"paid":false,"response":null,"status":"processing"}})");
}

TEST_F(PayNow, PollsOfUnknownForeignAndSettledRequests) {
  h.put_docs("plan_payments", R"([
    {"_id":"theirs","orgId":"other","status":"pending"},
    {"_id":"done","orgId":")" + org + R"(","status":"completed","pollUrl":"u"},
    {"_id":"bare","orgId":")" + org + R"("}])");
  EXPECT_EQ(poll("nope"), "REJECTED: Payment not found");
  EXPECT_EQ(poll("theirs"), R"({"success":false,"error":"Unauthorized"})");
  // A completed request is reported as paid and keeps its status, where a pending one would turn
  // to processing.
  EXPECT_EQ(poll("done"), R"({"success":true,"data":{"paid":true,"response":"u","status":"completed"}})");
  EXPECT_EQ(poll("bare"), R"({"success":true,"data":{"paid":false,"response":null,"status":"processing"}})");
  // The bare record was stored without a time, so the 24 characters of a full timestamp come from
  // the poll just made.
  EXPECT_EQ(str(h.docs("plan_payments")[2], "updatedAt").size(), 24u);
  { std::ofstream(h.root().db() / "plan_payments.collection.json") << "{broken"; }
  // A collection file that cannot be parsed reads as one without the record, so even the known id
  // is not found.
  EXPECT_EQ(poll("done"), "REJECTED: Payment not found");
}

}  // namespace
}  // namespace vk::testing
