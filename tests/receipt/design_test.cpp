// The receipt design: switches stored in the organisation document, the
// branding derived from it, and who may change it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orgs/org.hpp"
#include "pos/sales_harness.hpp"
#include "receipt/commands.hpp"
#include "receipt/design.hpp"

namespace vk::testing {
namespace {

// Builds the expected settings text with each switch true except the named one, whose value is
// inserted as raw JSON. An empty key matches no switch, so all are true. The names are sorted
// because the serialised settings list their keys alphabetically.
std::string all_switches_but(const std::string& key, const std::string& value) {
  std::string out = "{";
  std::vector<std::string> names(receipt::kSwitches.begin(), receipt::kSwitches.end());
  std::sort(names.begin(), names.end());
  // Before the first switch the text is just the brace, of length 1, so no comma is written in
  // front of it.
  for (const auto& n : names) out += (out.size() > 1 ? "," : "") + json::quote(n) + ":" + (n == key ? value : "true");
  return out + "}";
}

class ReceiptDesign : public ::testing::Test {
 protected:
  void SetUp() override { org = h.sign_up_owner(); }
  // Reads the organisation anew on each call, so a test sees what a command has just stored.
  json::value org_doc() { return *orgs::get_org(h.app(), org); }
  // A failed assertion in here leaves only this helper; the calling test would carry on.
  void put_org(const json::value& doc) { ASSERT_TRUE(orgs::replace_org(h.app(), org, doc).ok()); }
  SalesHarness h{{&receipt::register_commands}};
  std::string org;
};

TEST_F(ReceiptDesign, DefaultsFromABareOrganisation) {
  json::value bare = org_doc();
  // Signing up may have filled these fields, so they are removed to reach the defaults.
  for (const char* key : {"receiptDesignSettings", "orgSettings", "logoUrl", "email", "address"})
    bare.get_object().erase(key);
  bare.get_object()["name"] = "  Corner Shop ";
  // The expected phone is still null: the branding doesn't take the phone from the top level of
  // the organisation, only from orgSettings as the next test shows.
  bare.get_object()["phone"] = "0771";
  put_org(bare);
  EXPECT_EQ(h.call("receipt_get_design_for_current_org_cmd"),
            R"({"success":true,"data":{"branding":{"address":null,"companyName":"Corner Shop","email":null,)"
            R"("footerText":"Thank you!","logoUrl":"/logo.png","phone":null,"tagline":"Sell, stock and account in one place"},)"
            R"("settings":)" + all_switches_but("", "") + "}}");
}

TEST_F(ReceiptDesign, BrandingTakesTrimmedTextsOnly) {
  json::value doc = org_doc();
  auto& o = doc.get_object();
  // A blank name, a logo that is no string and an empty address all count as missing. The name and
  // the logo then get their fallbacks, while the address becomes null.
  o["name"] = "   ";
  o["logoUrl"] = 5;
  o["email"] = " shop@x.test ";
  o["address"] = "";
  o["orgSettings"] = json::object{{"tagline", " Fresh "}, {"phone", "0772"}, {"receiptFooter", "Bye"}};
  EXPECT_EQ(text(receipt::default_receipt_design(doc)),
            R"({"address":null,"companyName":"Varkona","email":"shop@x.test","footerText":"Bye","logoUrl":"/logo.png",)"
            R"("phone":"0772","tagline":"Fresh"})");
}

TEST_F(ReceiptDesign, SwitchesAreReplacedWholeAndReadBack) {
  // Switches left out become true and the unknown "extra" is dropped, but the value "x" is kept as
  // sent, though it is no boolean.
  auto saved = h.ok("receipt_update_design_for_current_org_cmd", R"({"settings":{"showLogo":false,"showTax":"x","extra":1}})");
  // The 14 characters replaced are the text "showTax":true with its quotes. The position is
  // searched in a second, identical copy of the text, so both calls must name the same switch and
  // value.
  EXPECT_EQ(text(*json::find(saved, "settings")),
            all_switches_but("showLogo", "false").replace(all_switches_but("showLogo", "false").find(R"("showTax":true)"),
                                                           14, R"("showTax":"x")"));
  EXPECT_EQ(text(h.ok("receipt_get_design_for_current_org_cmd")), text(saved));
  EXPECT_EQ(text(*json::find(org_doc(), "receiptDesignSettings")), text(*json::find(saved, "settings")));
  EXPECT_EQ(str(org_doc(), "name"), "Corner Shop");

  // Null settings turn showLogo back on, so nothing of the earlier save is merged in.
  auto reset = h.ok("receipt_update_design_for_current_org_cmd", R"({"settings":null})");
  EXPECT_EQ(text(*json::find(reset, "settings")), all_switches_but("", ""));
}

TEST_F(ReceiptDesign, OnlyTheOwnerChangesItAndReadingNeverFails) {
  h.sign_in_member();
  EXPECT_EQ(h.fail("receipt_update_design_for_current_org_cmd", R"({"settings":{}})"),
            "Only the organisation owner can perform this action");
  EXPECT_FALSE(org_doc().get_object().contains("receiptDesignSettings"));
  h.sign_out();
  // Without a session, reading succeeds with null, while changing the design is an error.
  EXPECT_EQ(h.call("receipt_get_design_for_current_org_cmd"), R"({"success":true,"data":null})");
  EXPECT_EQ(h.fail("receipt_update_design_for_current_org_cmd", R"({"settings":{}})"), "Not signed in");
  // Still signed out, yet the missing argument is what gets reported: arguments are checked before
  // the session.
  EXPECT_EQ(h.call("receipt_update_design_for_current_org_cmd"),
            "REJECTED: invalid args `settings` for command `receipt_update_design_for_current_org_cmd`: "
            "command receipt_update_design_for_current_org_cmd missing required key settings");
}

}  // namespace
}  // namespace vk::testing
