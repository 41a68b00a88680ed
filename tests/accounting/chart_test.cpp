/*
 * Checks how the chart of accounts and the accounting settings are created on first read and how
 * they behave afterwards. The tests read through the commands, then look at the stored collections
 * to see what was or was not written. Some store their own documents or damage a file beforehand,
 * to cover partly seeded and unreadable data. auto_post_enabled is called directly, because it
 * answers even where the settings command fails.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "accounting/chart.hpp"
#include "accounting/ledger_harness.hpp"

namespace vk::accounting {
namespace {

using testing::str;
using testing::text_of;

class ChartTest : public testing::LedgerTest {};

TEST_F(ChartTest, FirstReadSeedsTheTenSystemAccountsInCodeOrderAndTheSettings) {
  json::value chart = l.ok("accounting_get_chart_of_accounts_cmd");
  ASSERT_TRUE(chart.is_array());
  std::vector<std::string> codes;
  for (const auto& a : chart.get_array()) {
    codes.push_back(str(a, "code"));
    EXPECT_EQ(str(a, "orgId"), org);
    EXPECT_EQ(str(a, "_id").size(), 24u);
    EXPECT_FALSE(str(a, "createdAt").empty());
    EXPECT_EQ(text_of(*json::find(a, "enabled")) + text_of(*json::find(a, "system")), "truetrue");
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"1000", "1010", "1100", "2000", "2100", "3000", "4000", "4100", "5000",
                                             "5100"}));
  // Positions follow the code order checked above: index 7 is 4100 and index 3 is 2000.
  EXPECT_EQ(str(chart.get_array()[7], "name"), "POS & cashier revenue");
  EXPECT_EQ(str(chart.get_array()[3], "type"), "liability");

  // A null orgId stands for the session's organisation, whereas an empty text is refused, as a
  // later test shows.
  json::value settings = l.ok("accounting_get_settings_cmd", R"({"orgId":null})");
  EXPECT_EQ(str(settings, "basis"), "hybrid");
  EXPECT_EQ(text_of(*json::find(settings, "fiscalYearStartMonth")), "1");
  EXPECT_EQ(text_of(*json::find(settings, "cashOpeningBalance")), "0");
  EXPECT_EQ(text_of(*json::find(settings, "bankOpeningBalance")), "0");
  EXPECT_EQ(text_of(*json::find(settings, "autoPostFromOps")), "true");
  EXPECT_FALSE(str(settings, "seededAt").empty());

  (void)l.ok("accounting_get_chart_of_accounts_cmd");
  // The repeated read must find the seeded accounts and add nothing: still ten accounts and one
  // settings document.
  EXPECT_EQ(l.docs(kChartCollection).size(), 10u);
  EXPECT_EQ(l.docs(kSettingsCollection).size(), 1u);
}

TEST_F(ChartTest, APartlySeededChartGetsEachMissingAccountAndKeepsItsOwn) {
  l.put(kChartCollection, testing::with_org(R"([{"code":"1000","name":"Till","type":"asset","orgId":"{org}"},
                                                {"name":"No code","orgId":"{org}"}])",
                                            org));
  json::value chart = l.ok("accounting_get_chart_of_accounts_cmd");
  // Two stored documents plus the nine system accounts still lacking make 11; the stored 1000
  // counts as present and keeps its own name.
  ASSERT_EQ(chart.get_array().size(), 11u);
  EXPECT_EQ(str(chart.get_array()[0], "name"), "No code");  // a missing code sorts first
  EXPECT_EQ(str(chart.get_array()[1], "name"), "Till");
  EXPECT_EQ(str(chart.get_array()[2], "code"), "1010");
}

TEST_F(ChartTest, AnotherOrganisationOrAnEmptyIdIsForbiddenAndSeedsNothing) {
  for (const char* args : {R"({"orgId":"someone-else"})", R"({"orgId":""})"}) {
    EXPECT_EQ(l.fail("accounting_get_chart_of_accounts_cmd", args), "Forbidden");
    EXPECT_EQ(l.fail("accounting_get_settings_cmd", args), "Forbidden");
  }
  // The refusal has to come before seeding, or a forbidden read would leave documents behind.
  EXPECT_TRUE(l.docs(kChartCollection).empty());
  EXPECT_TRUE(l.docs(kSettingsCollection).empty());
  // Naming one's own organisation explicitly is allowed and seeds the chart as usual.
  EXPECT_EQ(l.ok("accounting_get_chart_of_accounts_cmd", testing::with_org(R"({"orgId":"{org}"})", org))
                .get_array()
                .size(),
            10u);
  l.sign_out();
  EXPECT_EQ(l.fail("accounting_get_settings_cmd"), "Not signed in");
}

TEST_F(ChartTest, AutoPostingIsOffOnlyForAStoredFalse) {
  struct Case {
    const char* flag;
    bool enabled;
  } cases[] = {{"false", false}, {"true", true}, {"\"false\"", true}, {"0", true}, {"null", true}};
  // Only the JSON value false turns posting off; the text "false", 0 and null all leave it on.
  for (const auto& c : cases) {
    l.put(kSettingsCollection, testing::with_org(std::string(R"([{"_id":"s1","orgId":"{org}","autoPostFromOps":)") +
                                                     c.flag + "}]",
                                                 org));
    EXPECT_EQ(auto_post_enabled(l.app(), org), c.enabled) << c.flag;
  }
  l.put(kSettingsCollection, "[]");
  EXPECT_TRUE(auto_post_enabled(l.app(), org));  // seeds a fresh, enabled document
  EXPECT_EQ(l.docs(kSettingsCollection).size(), 1u);
}

TEST_F(ChartTest, UnreadableSettingsFailTheCommandButLeavePostingOn) {
  // Overwrites the settings file with text the store cannot read, which differs from the empty
  // collection above: that one is simply seeded again.
  std::ofstream(l.root().db() / "accounting_settings.json") << "not an envelope";
  EXPECT_FALSE(l.fail("accounting_get_settings_cmd").empty());
  // The same damage that fails the command must not stop posting, so an unreadable setting counts
  // as enabled.
  EXPECT_TRUE(auto_post_enabled(l.app(), org));
}

}  // namespace
}  // namespace vk::accounting
