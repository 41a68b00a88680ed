/*
 * Runs counted cash and bank figures through accounting_reconcile_cmd and checks what reaches the
 * journal and the settings. The command sets a count against the book balance of its account,
 * posts the difference as an adjustment and stores the count as opening balance. Adjustments
 * become part of the book, so a second run in the same test starts from the adjusted balance.
 * Refusals are checked by their message and mostly by reading journal or settings afterwards.
 */
#include <gtest/gtest.h>

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/ledger_harness.hpp"
#include "accounting/posting.hpp"
#include "accounting/write_blocker.hpp"
#include "store/collections.hpp"
#include "store/filters.hpp"
#include "store/log.hpp"

#include <fstream>

namespace vk::accounting {
namespace {

using testing::lines_of;
using testing::str;
using testing::text_of;
using testing::with_org;

class ReconciliationTest : public testing::LedgerTest {
 protected:
  // Puts 100 on 1000 before each test, since a sale without a takings argument counts as cash; the
  // book then stands at 100 cash and 0 bank.
  void SetUp() override { ASSERT_TRUE(post_pos_sale(l.app(), org, "o1", 100).ok()); }

  // notes is pasted in as raw JSON, so a caller passes text with its quotes or the word null;
  // nullptr leaves the key out.
  json::value reconcile(double cash, double bank, const char* notes = nullptr) {
    std::string args = with_org(R"({"orgId":"{org}","countedCash":)", org) + json::number_text(cash) +
                       ",\"countedBank\":" + json::number_text(bank) + (notes ? std::string(",\"notes\":") + notes : "") +
                       "}";
    return l.ok("accounting_reconcile_cmd", args);
  }
  // Filtering by sourceType leaves out the sale from SetUp and other ordinary postings.
  json::array adjustments() {
    return store::filter_docs(l.docs(kJournalCollection),
                              [](const json::value& e) { return str(e, "sourceType") == "reconciliation"; });
  }
};

TEST_F(ReconciliationTest, ASurplusIsOtherIncomeAndShowsInTheTrialBalance) {
  // 120 counted less 100 in the book is a surplus of 20, debited to 1000 and credited to 4200. The
  // bank agrees at 0 and gets no entry.
  json::value result = reconcile(120, 0);
  EXPECT_EQ(text_of(result),
            R"({"bankDiff":0.0,"bookBank":0.0,"bookCash":100.0,"cashDiff":20.0,"countedBank":0.0,"countedCash":120.0})");
  json::array adj = adjustments();
  ASSERT_EQ(adj.size(), 1u);
  EXPECT_EQ(lines_of(adj[0]), "1000 20.0 / 4200 20.0");
  EXPECT_EQ(str(adj[0].at("lines").get_array()[1], "accountName"), "Other income");
  EXPECT_EQ(str(adj[0], "memo"), "Reconciliation adjustment");
  EXPECT_FALSE(adj[0].get_object().contains("sourceId"));
  EXPECT_EQ(str(adj[0], "sourceRef").rfind("reconciliation:cash:", 0), 0u);

  json::value rows = l.ok("accounting_get_trial_balance_cmd");
  double debits = 0, credits = 0;
  std::string codes;
  for (const auto& r : rows.get_array()) {
    debits += r.at("debit").get_double(), credits += r.at("credit").get_double();
    codes += str(r, "code") + " ";
  }
  // Accounts without movements give no row. The sums can be compared exactly because the amounts
  // are whole: 120 against 100 + 20.
  EXPECT_EQ(codes, "1000 4100 4200 ");
  EXPECT_EQ(debits, credits);

  json::value settings = l.ok("accounting_get_settings_cmd");
  // The count itself becomes the opening balance, not the difference.
  EXPECT_EQ(text_of(settings.at("cashOpeningBalance")), "120.0");
  EXPECT_EQ(text_of(settings.at("bankOpeningBalance")), "0.0");
  EXPECT_FALSE(str(settings, "lastReconciledAt").empty());
  EXPECT_FALSE(str(settings, "updatedAt").empty());
}

TEST_F(ReconciliationTest, AShortageIsAnOperatingExpenseAndABankSurplusIsPostedWhole) {
  // 90 - 100 gives -10, posted as a positive 10 that debits 5000 and credits 1000. The empty notes
  // are kept as an empty memo and do not bring back the default text.
  json::value result = reconcile(90, 35.5, "\"\"");
  EXPECT_EQ(text_of(result.at("cashDiff")), "-10.0");
  EXPECT_EQ(text_of(result.at("bankDiff")), "35.5");
  json::array adj = adjustments();
  ASSERT_EQ(adj.size(), 2u);
  EXPECT_EQ(lines_of(adj[0]), "5000 10.0 / 1000 10.0");
  EXPECT_EQ(lines_of(adj[1]), "1010 35.5 / 4200 35.5");
  EXPECT_EQ(str(adj[0], "memo"), "");
  EXPECT_EQ(str(adj[1], "sourceRef").rfind("reconciliation:bank:", 0), 0u);
}

TEST_F(ReconciliationTest, OneCentIsNotAdjustedAndTwoCentsAre) {
  (void)reconcile(100.01, -0.01, "null");
  // 100.01 - 100 in doubles comes out slightly above 0.01, so a bare comparison with 0.01 would
  // post here. With nothing posted the book stays at 100, and 100.02 then differs by two cents.
  EXPECT_TRUE(adjustments().empty());
  (void)reconcile(100.02, 0);
  ASSERT_EQ(adjustments().size(), 1u);
  EXPECT_EQ(lines_of(adjustments()[0]), "1000 0.02 / 4200 0.02");
}

// An account left out (or null) was not counted: nothing is adjusted for it
// and its opening balance is kept; a counted 0 is a count like any other.
TEST_F(ReconciliationTest, AnAccountNotCountedIsNotAdjusted) {
  // Gives the bank a book balance of 44 by debiting 1010. The opening balance is set to 44 as
  // well, yet bookBank reads 44 and not 88: opening balances are not added to the book.
  ASSERT_TRUE(post_payment_received(l.app(), org, "p1", 44, std::string("bank_transfer")).ok());
  (void)l.ok("accounting_update_settings_cmd", with_org(R"({"orgId":"{org}","patch":{"bankOpeningBalance":44}})", org));
  // A null reply is not compared, and empty lines mean that no adjustment is expected.
  struct Case {
    const char* counted;
    const char* reply;
    const char* lines;
  };
  // The rows run in order on one book. Cash drops from 100 to 90 in the first, so the same 90 in
  // the second makes no difference. The bank goes from 44 to 40 and then, on a counted 0, loses
  // the remaining 40.
  const Case cases[] = {
      {R"("countedCash":90)",
       R"({"bankDiff":null,"bookBank":44.0,"bookCash":100.0,"cashDiff":-10.0,"countedBank":null,"countedCash":90.0})",
       "5000 10.0 / 1000 10.0"},
      {R"("countedCash":90,"countedBank":null)", nullptr, ""},
      {R"("countedCash":null,"countedBank":40)",
       R"({"bankDiff":-4.0,"bookBank":44.0,"bookCash":90.0,"cashDiff":null,"countedBank":40.0,"countedCash":null})",
       "5000 4.0 / 1010 4.0"},
      {R"("countedBank":0)", nullptr, "5000 40.0 / 1010 40.0"},
  };
  for (const Case& c : cases) {
    const std::size_t before = adjustments().size();
    json::value reply = l.ok("accounting_reconcile_cmd", with_org(R"({"orgId":"{org}",)", org) + c.counted + "}");
    if (c.reply) EXPECT_EQ(text_of(reply), c.reply) << c.counted;
    json::array adj = adjustments();
    if (*c.lines) {
      ASSERT_EQ(adj.size(), before + 1) << c.counted;
      EXPECT_EQ(lines_of(adj.back()), c.lines) << c.counted;
    } else {
      EXPECT_EQ(adj.size(), before) << c.counted;
    }
  }
  json::value settings = l.ok("accounting_get_settings_cmd");
  // The last two runs did not count cash, and the 90 from before survived; the bank's 0 was
  // counted and replaced 40.
  EXPECT_EQ(text_of(settings.at("cashOpeningBalance")), "90.0");
  EXPECT_EQ(text_of(settings.at("bankOpeningBalance")), "0.0");
}

TEST_F(ReconciliationTest, EachRunPostsItsOwnAdjustmentEvenWithinOneSecond) {
  (void)reconcile(110, 0);
  // The first run raised the book to 110, so this one finds 10. Were the two references equal, the
  // second post would return the first entry and its 10 would be missing from the book.
  json::value second = reconcile(120, 0);
  EXPECT_EQ(text_of(second.at("cashDiff")), "10.0");
  json::array adj = adjustments();
  ASSERT_EQ(adj.size(), 2u);
  EXPECT_NE(str(adj[0], "sourceRef"), str(adj[1], "sourceRef"));
}

TEST_F(ReconciliationTest, OnlyTheSessionsOwnOrganisation) {
  EXPECT_EQ(l.fail("accounting_reconcile_cmd", R"({"orgId":"other","countedCash":1,"countedBank":1})"), "Forbidden");
  // The organisation id is compared with case, so its capitals name a foreign organisation.
  // toupper needs an unsigned char value, hence the inner cast.
  std::string upper = org;
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(l.fail("accounting_reconcile_cmd", "{\"orgId\":\"" + upper + "\",\"countedCash\":1,\"countedBank\":1}"),
            "Forbidden");
  // Text is refused while the arguments are parsed, before the command runs; the absent
  // countedBank raises no complaint, as it may be left out.
  std::string reply = l.call("accounting_reconcile_cmd", with_org(R"({"orgId":"{org}","countedCash":"1"})", org));
  EXPECT_EQ(reply.rfind("REJECTED: invalid args `countedCash` for command `accounting_reconcile_cmd`: ", 0), 0u);
  EXPECT_TRUE(adjustments().empty());
}

TEST_F(ReconciliationTest, APostingThatCannotBeWrittenIsReported) {
  testing::WriteBlocker blocker(l.root().db());
  // A process running as root, for instance, can write in spite of file permissions, and the
  // failure could then not be provoked.
  if (!blocker.effective()) GTEST_SKIP() << "the data folder cannot be made read-only here";
  // Changes are appended to the write-ahead log: it is blocked too.
  testing::WriteBlocker log(l.root().path() / store::kLogFolder / store::kLogFileName);
  EXPECT_FALSE(l.fail("accounting_reconcile_cmd", with_org(R"({"orgId":"{org}","countedCash":150,"countedBank":0})", org))
                   .empty());
}

// The adjustments and the opening balances go together: settings that
// cannot be read refuse the reconciliation, and nothing is posted.
TEST_F(ReconciliationTest, NothingIsPostedWhenTheSettingsCannotBeRead) {
  (void)l.ok("accounting_get_settings_cmd");
  { std::ofstream(l.root().db() / store::collection_file_name(kSettingsCollection)) << "{broken"; }
  // 130 would be a surplus of 30, so an entry would show if posting came before reading the
  // settings.
  EXPECT_FALSE(l.fail("accounting_reconcile_cmd", with_org(R"({"orgId":"{org}","countedCash":130,"countedBank":0})", org))
                   .empty());
  EXPECT_TRUE(adjustments().empty());
}

// The settings hold for the whole organisation, and a reconciliation sets
// their opening balances: a member neither changes them directly nor
// reconciles, and nothing is posted for a refused reconciliation.
TEST_F(ReconciliationTest, OnlyTheOwnerUpdatesTheSettingsOrReconciles) {
  const std::string settings_before = text_of(l.ok("accounting_get_settings_cmd"));
  // Replaces the owner's session, so what follows runs as the clerk, including the last settings
  // read: a member may read what they may not change.
  l.sign_in_linked_member({.email = "clerk@books.test", .password = "clerk password", .firstName = "Cal"}, org);
  EXPECT_EQ(l.fail("accounting_update_settings_cmd", with_org(R"({"orgId":"{org}","patch":{"basis":"cash"}})", org)),
            "Only the organisation owner can perform this action");
  EXPECT_EQ(l.fail("accounting_reconcile_cmd", with_org(R"({"orgId":"{org}","countedCash":125,"countedBank":0})", org)),
            "Only the organisation owner can perform this action");
  EXPECT_TRUE(adjustments().empty());
  EXPECT_EQ(text_of(l.ok("accounting_get_settings_cmd")), settings_before);
}

// Counted amounts whose differences or balances would not be finite are
// refused before anything is posted or stored.
TEST_F(ReconciliationTest, AnAmountTooLargeIsRefusedWithNothingPosted) {
  const std::string settings_before = text_of(l.ok("accounting_get_settings_cmd"));
  // Both large figures are finite but over the limit. In the second row cash alone would be a
  // valid shortage of 100, so the bank must be checked before the cash entry is posted.
  for (const char* counted : {R"("countedCash":1.7e308,"countedBank":0)", R"("countedCash":0,"countedBank":-1e16)"}) {
    EXPECT_EQ(l.fail("accounting_reconcile_cmd", with_org(R"({"orgId":"{org}",)", org) + counted + "}"),
              "Amount is too large")
        << counted;
    EXPECT_EQ(l.fail("accounting_update_settings_cmd",
                     with_org(R"({"orgId":"{org}","patch":{"cashOpeningBalance":1.7e308}})", org)),
              "Amount is too large");
  }
  EXPECT_TRUE(adjustments().empty());
  EXPECT_EQ(text_of(l.ok("accounting_get_settings_cmd")), settings_before);
}

TEST_F(ReconciliationTest, SettingsUpdateMergesThePatchWithoutTheOwnedKeys) {
  json::value before = l.ok("accounting_get_settings_cmd");
  // basis and autoPostFromOps are taken over, while orgId, _id, createdAt and companyId in the
  // patch are ignored, so the document keeps its identity and its organisation.
  EXPECT_EQ(l.call("accounting_update_settings_cmd",
                   with_org(R"({"orgId":"{org}","patch":{"basis":"cash","orgId":"other","_id":"x","createdAt":"y",)"
                            R"("companyId":"other","autoPostFromOps":false}})",
                            org)),
            R"({"success":true,"data":true})");
  json::value after = l.ok("accounting_get_settings_cmd");
  EXPECT_EQ(str(after, "basis"), "cash");
  EXPECT_EQ(str(after, "orgId"), org);
  EXPECT_EQ(str(after, "_id"), str(before, "_id"));
  EXPECT_EQ(str(after, "createdAt"), str(before, "createdAt"));
  EXPECT_FALSE(after.get_object().contains("companyId"));
  EXPECT_EQ(text_of(after.at("autoPostFromOps")), "false");

  // A patch that is not an object is accepted and leaves basis at cash.
  for (const char* patch : {"[1]", "5", "null"})
    EXPECT_EQ(l.call("accounting_update_settings_cmd", with_org(R"({"orgId":"{org}","patch":)", org) + patch + "}"),
              R"({"success":true,"data":true})");
  json::value last = l.ok("accounting_get_settings_cmd");
  EXPECT_EQ(str(last, "basis"), "cash");
  EXPECT_FALSE(str(last, "updatedAt").empty());
  EXPECT_EQ(l.fail("accounting_update_settings_cmd", R"({"orgId":"other","patch":{}})"), "Forbidden");
  // Reading the settings works without orgId, but an update must name its organisation and
  // otherwise stops at argument parsing.
  EXPECT_EQ(l.call("accounting_update_settings_cmd", R"({"patch":{}})").rfind("REJECTED: invalid args `orgId`", 0), 0u);
}

}  // namespace
}  // namespace vk::accounting
