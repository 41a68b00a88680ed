// Fiscal settings and state through their commands, and the guards that the
// device commands check before any request.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "auth/accounts.hpp"
#include "auth/session.hpp"
#include "fiscal/fiscal_harness.hpp"
#include "store/collections.hpp"

namespace vk::fiscal::testing {
namespace {

class FiscalSettings : public FiscalTest {
 protected:
  std::filesystem::path file(const char* collection) { return root().db() / store::collection_file_name(collection); }
};

TEST_F(FiscalSettings, AnOrganisationWithoutRecordsReadsNullSettingsAndTheDefaultState) {
  auto data = ok("fiscal_get_settings_cmd");
  EXPECT_TRUE(at(data, "settings").is_null());
  json::object st = at(data, "state").as_object();
  EXPECT_EQ(str(st, "updatedAt").size(), 24u);
  st.erase("updatedAt");
  EXPECT_EQ(text(st), R"({"fiscalDayCounters":[],"fiscalDayNo":0,"fiscalDayStatus":"FiscalDayClosed",)"
                      R"("orgId":"org-1","receiptCounter":0,"receiptGlobalNo":0})");
  EXPECT_FALSE(std::filesystem::exists(file("zimra_fiscal_settings")));
  EXPECT_FALSE(std::filesystem::exists(file("zimra_fiscal_state")));
}

TEST_F(FiscalSettings, AFirstUpdateStoresTheFirstValuesAndThePatchOverThem) {
  EXPECT_EQ(call("fiscal_update_settings_cmd", R"({"patch":{}})"), R"({"success":true,"data":null})");
  json::object stored = settings_doc();
  EXPECT_EQ(str(stored, "updatedAt").size(), 24u);
  stored.erase("updatedAt");
  EXPECT_EQ(text(stored), R"({"certificatePem":"","deviceId":0,"deviceModelName":"VarkonaPOS","deviceModelVersion":"v1",)"
                          R"("deviceSerialNo":"","enabled":false,"environment":"test","orgId":"org-1",)"
                          R"("privateKeyPem":"","receiptCurrency":"USD","taxInclusive":true})");
  ok("fiscal_update_settings_cmd",
     R"({"patch":{"orgId":"other","updatedAt":"1999","qrUrl":null,"extra":[1],"receiptCurrency":"ZWG"}})");
  stored = settings_doc();
  EXPECT_EQ(str(stored, "orgId"), "org-1");
  EXPECT_NE(str(stored, "updatedAt"), "1999");
  EXPECT_EQ(str(stored, "qrUrl").rfind("https://", 0), 0u);  // not an address: the default
  EXPECT_EQ(text(at(stored, "extra")), "[1]");
  EXPECT_EQ(str(stored, "receiptCurrency"), "ZWG");
  // A patch that is not an object only refreshes the time.
  ok("fiscal_update_settings_cmd", R"({"patch":[1,2]})");
  json::object again = settings_doc();
  again.erase("updatedAt");
  stored.erase("updatedAt");
  EXPECT_EQ(text(again), text(stored));
  EXPECT_EQ(docs("zimra_fiscal_settings").size(), 1u);
}

// The record belongs to the caller's organisation alone: a patch naming
// another company beside it is not kept, so the secrets it carries never
// reach that company's records or backups.
TEST_F(FiscalSettings, APatchNeverNamesAnotherOrganisation) {
  for (const char* patch : {R"({"companyId":"org-2","privateKeyPem":"KEY"})",
                            R"({"companyId":{"$oid":"org-2"},"orgId":"org-2"})", R"({"companyId":"org-1"})"}) {
    ok("fiscal_update_settings_cmd", std::string(R"({"patch":)") + patch + "}");
    json::object stored = settings_doc();
    EXPECT_EQ(stored.if_contains("companyId"), nullptr) << patch;
    EXPECT_EQ(str(stored, "orgId"), "org-1") << patch;
  }
  EXPECT_EQ(str(settings_doc(), "privateKeyPem"), "KEY");
  EXPECT_EQ(docs("zimra_fiscal_settings").size(), 1u);
}

TEST_F(FiscalSettings, SecretsNeverLeaveTheRecord) {
  ok("fiscal_update_settings_cmd",
     R"({"patch":{"certificatePem":"  ","privateKeyPem":"","activationKey":"SECRET-ACT","deviceId":5}})");
  const std::string reply = call("fiscal_get_settings_cmd");
  EXPECT_EQ(reply.find("SECRET-ACT"), std::string::npos);
  EXPECT_EQ(reply.find("certificatePem"), std::string::npos);
  EXPECT_EQ(reply.find("privateKeyPem"), std::string::npos);
  EXPECT_EQ(reply.find("activationKey"), std::string::npos);
  auto settings = at(ok("fiscal_get_settings_cmd"), "settings");
  EXPECT_EQ(at(settings, "hasCertificate"), json::value(true));  // blanks count
  EXPECT_EQ(at(settings, "hasPrivateKey"), json::value(false));
  EXPECT_EQ(at(settings, "hasActivationKey"), json::value(true));
  EXPECT_EQ(str(settings_doc(), "activationKey"), "SECRET-ACT");
}

TEST_F(FiscalSettings, TheFirstRecordOfTheOrganisationIsTheOneReadAndWritten) {
  put_docs("zimra_fiscal_settings", R"([{"orgId":{"$oid":"org-1"},"receiptCurrency":"A"},
                                        {"companyId":"org-1","receiptCurrency":"B"},
                                        {"orgId":"org-1","receiptCurrency":"C"},
                                        {"orgId":"org-1","receiptCurrency":"D"}])");
  EXPECT_EQ(str(at(ok("fiscal_get_settings_cmd"), "settings"), "receiptCurrency"), "C");
  ok("fiscal_update_settings_cmd", R"({"patch":{"receiptCurrency":"E"}})");
  auto all = docs("zimra_fiscal_settings");
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(str(all[2], "receiptCurrency"), "E");
  EXPECT_EQ(str(all[3], "receiptCurrency"), "D");
  EXPECT_EQ(str(all[0], "receiptCurrency"), "A");
}

TEST_F(FiscalSettings, AnUnreadableFileFailsWithTheStoresTextAndStaysAsItWas) {
  std::ofstream(file("zimra_fiscal_settings")) << "{\"v\":1,\"algo\":\"AES-256-GCM\",\"iv\":\"AAAA\",\"tag\":\"AAAA\",\"data\":\"AAAA\"}";
  const auto before = std::filesystem::file_size(file("zimra_fiscal_settings"));
  const std::string read_error = fail("fiscal_get_settings_cmd");
  EXPECT_FALSE(read_error.empty());
  EXPECT_EQ(fail("fiscal_update_settings_cmd", R"({"patch":{}})"), read_error);
  EXPECT_EQ(std::filesystem::file_size(file("zimra_fiscal_settings")), before);
  // The device commands answer an unreadable record as a missing one.
  EXPECT_EQ(fail("fiscal_ping_device_cmd"), "ZIMRA fiscalisation is not configured");
  EXPECT_EQ(fail("fiscal_open_day_cmd"), "ZIMRA fiscalisation is disabled");
  EXPECT_EQ(call("fiscal_fiscalise_sale_cmd", R"({"invoiceNo":"1","items":[],"payments":[]})"),
            R"({"success":false,"error":")" + read_error + R"("})");
  EXPECT_EQ(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})"),
            R"({"success":false,"error":"ZIMRA fiscalisation is disabled"})");
}

TEST_F(FiscalSettings, EveryCommandNeedsASession) {
  sign_out();
  for (const char* command : {"fiscal_get_settings_cmd", "fiscal_ping_device_cmd", "fiscal_sync_config_cmd",
                              "fiscal_refresh_status_cmd", "fiscal_open_day_cmd", "fiscal_close_day_cmd"})
    EXPECT_EQ(call(command), R"({"success":false,"error":"Not signed in"})") << command;
  EXPECT_EQ(fail("fiscal_update_settings_cmd", R"({"patch":{}})"), "Not signed in");
  EXPECT_EQ(fail("fiscal_register_device_cmd",
                 R"({"environment":"test","deviceId":1,"deviceSerialNo":"s","activationKey":"k"})"),
            "Not signed in");
  EXPECT_EQ(call("fiscal_fiscalise_sale_cmd", R"({"invoiceNo":"1","items":[],"payments":[]})"),
            R"({"success":false,"error":"Not signed in"})");
  EXPECT_EQ(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o"})"),
            R"({"success":false,"error":"Not signed in"})");
  EXPECT_EQ(fail("fiscal_verify_taxpayer_cmd", R"({"deviceId":42,"activationKey":"k","environment":"test"})"),
            "Not signed in");
}

TEST_F(FiscalSettings, OnlyTheOwnerChangesSettingsOrRegisters) {
  auth::OfflineUser member;
  member.id = "u-member";
  member.email = "member@shop.test";
  member.passwordHash = "x";
  member.companyId = std::string(kOrg);
  member.metadata = json::object();
  ASSERT_TRUE(auth::save_offline_users(root().secrets(), {member}).ok());
  ASSERT_TRUE(auth::save_session(root().secrets(), session(), member.id, member.email).ok());
  const std::string refused = "Only the organisation owner can change fiscal settings";
  EXPECT_EQ(fail("fiscal_update_settings_cmd", R"({"patch":{"enabled":true}})"), refused);
  EXPECT_EQ(fail("fiscal_register_device_cmd",
                 R"({"environment":"test","deviceId":1,"deviceSerialNo":"s","activationKey":"k"})"),
            refused);
  EXPECT_TRUE(docs("zimra_fiscal_settings").empty());
  EXPECT_EQ(call("fiscal_get_settings_cmd").rfind(R"({"success":true)", 0), 0u);
}

TEST_F(FiscalSettings, AVerificationAddressIsKeptOnlyWhenAbsoluteHttps) {
  ok("fiscal_update_settings_cmd", R"({"patch":{"qrUrl":null}})");
  const std::string fallback = str(settings_doc(), "qrUrl");
  const std::pair<const char*, bool> cases[] = {
      {"https://receipts.example/verify/", true}, {"http://receipts.example/", false},
      {"javascript:alert(1)", false},             {"https:///path", false},
      {"/verify", false},                         {"https://a.example/x\"y", false},
  };
  for (const auto& [given, kept] : cases) {
    json::object patch;
    patch["qrUrl"] = given;
    json::object args;
    args["patch"] = patch;
    ok("fiscal_update_settings_cmd", vk::testing::text_of(json::value(args)));
    EXPECT_EQ(str(settings_doc(), "qrUrl"), kept ? std::string(given) : fallback) << given;
  }
}

TEST_F(FiscalSettings, ArgumentsAreBoundInOrderWithTheBridgesTexts) {
  EXPECT_EQ(call("fiscal_verify_taxpayer_cmd", R"({"deviceId":12.5,"activationKey":"k","environment":"test"})"),
            "REJECTED: invalid args `deviceId` for command `fiscal_verify_taxpayer_cmd`: "
            "invalid type: floating point `12.5`, expected i64");
  EXPECT_EQ(call("fiscal_verify_taxpayer_cmd", R"({"deviceId":"12","activationKey":"k","environment":"test"})"),
            "REJECTED: invalid args `deviceId` for command `fiscal_verify_taxpayer_cmd`: "
            "invalid type: string \"12\", expected i64");
  EXPECT_EQ(call("fiscal_update_settings_cmd"),
            "REJECTED: invalid args `patch` for command `fiscal_update_settings_cmd`: "
            "command fiscal_update_settings_cmd missing required key patch");
  EXPECT_EQ(call("fiscal_fiscalise_sale_cmd", R"({"orderId":5,"invoiceNo":"1","items":[],"payments":[]})"),
            "REJECTED: invalid args `orderId` for command `fiscal_fiscalise_sale_cmd`: "
            "invalid type: integer `5`, expected a string");
  EXPECT_EQ(call("fiscal_fiscalise_sale_cmd", R"({"invoiceNo":"1","items":{},"payments":[]})"),
            "REJECTED: invalid args `items` for command `fiscal_fiscalise_sale_cmd`: "
            "invalid type: map, expected a sequence");
  EXPECT_EQ(call("fiscal_fiscalise_sale_cmd", R"({"invoiceNo":"1","items":[],"payments":[],"taxEnabled":1})"),
            "REJECTED: invalid args `taxEnabled` for command `fiscal_fiscalise_sale_cmd`: "
            "invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(call("fiscal_register_device_cmd",
                 R"({"environment":"test","deviceId":1,"deviceSerialNo":"s","activationKey":"k","deviceModelName":3})"),
            "REJECTED: invalid args `deviceModelName` for command `fiscal_register_device_cmd`: "
            "invalid type: integer `3`, expected a string");
}

TEST_F(FiscalSettings, DeviceCommandsCheckTheirSettingsBeforeAnyRequest) {
  const char* none[][2] = {{"fiscal_ping_device_cmd", "ZIMRA fiscalisation is not configured"},
                           {"fiscal_sync_config_cmd", "Configure device ID and certificates first"},
                           {"fiscal_refresh_status_cmd", "ZIMRA not configured"},
                           {"fiscal_open_day_cmd", "ZIMRA fiscalisation is disabled"},
                           {"fiscal_close_day_cmd", "Device certificate and private key required"}};
  for (const auto& c : none) EXPECT_EQ(fail(c[0]), c[1]) << c[0];

  ok("fiscal_update_settings_cmd", R"({"patch":{"deviceId":7}})");  // no certificate, switched off
  EXPECT_EQ(fail("fiscal_ping_device_cmd"), "ZIMRA fiscalisation is not configured");
  EXPECT_EQ(fail("fiscal_sync_config_cmd"), "Configure device ID and certificates first");
  EXPECT_EQ(fail("fiscal_refresh_status_cmd"), "ZIMRA not configured");
  EXPECT_EQ(fail("fiscal_open_day_cmd"), "ZIMRA fiscalisation is disabled");
  EXPECT_EQ(fail("fiscal_close_day_cmd"), "Device certificate and private key required");
  ok("fiscal_update_settings_cmd", R"({"patch":{"enabled":true}})");
  EXPECT_EQ(fail("fiscal_open_day_cmd"), "Device certificate and private key required");

  // With a certificate and a key, the sync wants a device id, and the close
  // an open day; neither sends anything.
  ok("fiscal_update_settings_cmd", R"({"patch":{"deviceId":0,"certificatePem":"c","privateKeyPem":"k"}})");
  EXPECT_EQ(fail("fiscal_sync_config_cmd"), "Configure device ID and certificates first");
  EXPECT_EQ(fail("fiscal_close_day_cmd"), "No open fiscal day to close");
  put_docs("zimra_fiscal_state", R"([{"orgId":"org-1","fiscalDayStatus":"FiscalDayCloseInitiated"}])");
  EXPECT_EQ(fail("fiscal_close_day_cmd"), "No open fiscal day to close");
  // The credentials do not make an identity: refused before a connection.
  put_docs("zimra_fiscal_state", R"([{"orgId":"org-1","fiscalDayStatus":"FiscalDayOpened"}])");
  EXPECT_EQ(fail("fiscal_close_day_cmd").rfind("Invalid private key: ", 0), 0u);
  EXPECT_EQ(fail("fiscal_ping_device_cmd"), "Invalid mTLS identity: builder error");
}

TEST_F(FiscalSettings, SalesWithoutFiscalisationAnswerPlainSuccess) {
  const std::string sale = R"({"invoiceNo":"1","items":[],"payments":[]})";
  EXPECT_EQ(call("fiscal_fiscalise_sale_cmd", sale), R"({"success":true})");
  EXPECT_EQ(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})"),
            R"({"success":false,"error":"ZIMRA fiscalisation is disabled"})");
  ok("fiscal_update_settings_cmd", R"({"patch":{"enabled":"true","certificatePem":"c","privateKeyPem":"k"}})");
  EXPECT_EQ(call("fiscal_fiscalise_sale_cmd", sale), R"({"success":true})");
  ok("fiscal_update_settings_cmd", R"({"patch":{"enabled":true,"certificatePem":""}})");
  EXPECT_EQ(call("fiscal_fiscalise_sale_cmd", sale),
            R"({"success":false,"error":"ZIMRA device certificate not configured"})");
  EXPECT_EQ(call("fiscal_fiscalise_credit_note_cmd", R"({"orderId":"o1"})"),
            R"({"success":false,"error":"ZIMRA device certificate not configured"})");
}

TEST_F(FiscalSettings, ACreditNoteNeedsAFiscalisedUnrefundedOrderOfTheOrganisation) {
  ok("fiscal_update_settings_cmd", R"({"patch":{"enabled":true,"certificatePem":"c","privateKeyPem":"k"}})");
  put_docs("pos_orders", R"([{"_id":"o1","orgId":"org-1","status":"completed"},
                             {"_id":"o2","orgId":"org-1","status":"refunded","fiscal":{"receiptId":5}},
                             {"_id":"o3","orgId":"other","fiscal":{"receiptId":5}},
                             {"_id":"o4","orgId":"org-1","fiscal":{"receiptId":5.0}}])");
  const char* cases[][2] = {{"o1", "Original order has no fiscal receipt to credit"},
                            {"o2", "Order already refunded"},
                            {"o3", "Order not found"},
                            {"o4", "Original order has no fiscal receipt to credit"},
                            {"zz", "Order not found"}};
  for (const auto& c : cases)
    EXPECT_EQ(call("fiscal_fiscalise_credit_note_cmd", std::string(R"({"orderId":")") + c[0] + R"("})"),
              std::string(R"({"success":false,"error":")") + c[1] + R"("})")
        << c[0];
}

}  // namespace
}  // namespace vk::fiscal::testing
