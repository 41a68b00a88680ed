// The fiscalise commands' reply record and the recognition of a service
// that cannot be reached.
#include <gtest/gtest.h>

#include "fiscal/fiscal_result.hpp"

namespace vk::fiscal {
namespace {

TEST(FiscalResultRecord, WritesItsMembersInDeclaredOrderLeavingAbsentOnesOut) {
  EXPECT_EQ(fiscal_result_text(fiscal_success()), R"({"success":true})");
  EXPECT_EQ(fiscal_result_text(fiscal_success(json::parse(R"({"b":1,"a":2})").value(), "w")),
            R"({"success":true,"data":{"a":2,"b":1},"warning":"w"})");
  EXPECT_EQ(fiscal_result_text(fiscal_failure_result("Order not found")),
            R"({"success":false,"error":"Order not found"})");
  EXPECT_EQ(fiscal_result_text(offline_sale_result()),
            R"({"success":true,"skipped":true,"warning":")" + std::string(kOfflineSaleWarning) + R"("})");
  // Both warnings name the control that sends the sale or the credit note later.
  EXPECT_NE(std::string(kOfflineSaleWarning).find("“Fiscalise now” in History"), std::string::npos);
  EXPECT_NE(std::string(kOfflineCreditNoteWarning).find("“Fiscalise now” in History"), std::string::npos);
}

TEST(OfflineErrors, PhrasesAndUnavailableStatuses) {
  struct Case {
    const char* text;
    bool offline;
  } cases[] = {{"FDMS request timed out", true},
               {"error trying to connect: dns error: failed", true},
               {"Connection Refused (os error 111)", true},
               {"CONNECTION RESET by peer", true},
               {"operation timed out", true},
               {"Network is unreachable", true},
               {"FDMS 503: Service Unavailable", true},
               {"FDMS 500: {}", true},
               {"  FDMS504", true},
               {"FDMS  502", false},
               {"FDMS 400: {\"title\":\"bad\"}", false},
               {"FDMS 501: x", false},
               {"FDMS503x", false},
               {"Invalid private key: no PRIVATE KEY block found", false},
               {"error sending request for url (https://x/Device/v1/1/Ping)", false},
               {"read db/x: corrupt", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(is_offline_error(c.text), c.offline) << c.text;
  // The transport's own verdict counts without any phrase.
  EXPECT_TRUE(is_offline(Failure{"error sending request for url (https://x)", true}));
  EXPECT_FALSE(is_offline(Failure{"error sending request for url (https://x)", false}));
}

}  // namespace
}  // namespace vk::fiscal
