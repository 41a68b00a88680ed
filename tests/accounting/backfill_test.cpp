/*
 * Runs the backfill command over a store of operational records and checks the journal it leaves.
 * SetUp mixes records that must post with ones that must not, and the tests then change one
 * condition at a time. The full set yields eight journal entries while the command reports 9, so
 * the reported count and the journal are checked separately.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/ledger_harness.hpp"
#include "accounting/posting.hpp"

namespace vk::accounting {
namespace {

using testing::str;
using testing::text_of;
using testing::with_org;

class BackfillTest : public testing::LedgerTest {
 protected:
  void SetUp() override {
    auto put = [&](const char* collection, const char* docs) { l.put(collection, with_org(docs, org)); };
    // i1, i3 and i4 qualify; i2 is a draft and i5 belongs to another organisation. i3 has no
    // invoiceId and i4 has a number there, so both are referenced by their _id.
    put("invoices", R"([
      {"_id":"i1","orgId":"{org}","invoiceId":"INV-1","status":"sent","total":100,"customerName":"Acme"},
      {"_id":"i2","orgId":"{org}","status":"draft","total":70},
      {"_id":"i3","orgId":"{org}","status":"overdue","total":50},
      {"_id":"i4","orgId":"{org}","invoiceId":7,"status":"paid","total":20},
      {"_id":"i5","orgId":"someone-else","status":"sent","total":999}])");
    // Only p1 gives a payment entry. p2 is pending, and the amounts of p3 and p4 already post
    // through o1 (25) and c1 (40), so posting them here would count that money twice.
    put("payments", R"([
      {"_id":"p1","orgId":"{org}","status":"completed","amount":100,"method":"bank_transfer"},
      {"_id":"p2","orgId":"{org}","status":"pending","amount":5},
      {"_id":"p3","orgId":"{org}","status":"completed","amount":25,"sourceType":"pos"},
      {"_id":"p4","orgId":"{org}","status":"completed","amount":40,"sourceType":"cashier"}])");
    // e3 is left out for the same reason: its 1000 posts through payroll record r1.
    put("expenses", R"([
      {"_id":"e1","orgId":"{org}","status":"approved","amount":30,"category":"Travel"},
      {"_id":"e2","orgId":"{org}","status":"pending","amount":8},
      {"_id":"e3","orgId":"{org}","status":"approved","amount":1000,"sourceType":"payroll"}])");
    put("cashier_transactions", R"([
      {"_id":"c1","orgId":"{org}","type":"sale","amount":40},
      {"_id":"c2","orgId":"{org}","type":"transfer","amount":10}])");
    // The total of o1 is text on purpose: it must still post as 25.
    put("pos_orders", R"([
      {"_id":"o1","orgId":"{org}","status":"completed","total":"25"},
      {"_id":"o2","orgId":"{org}","status":"pending","total":9}])");
    put("payroll_records", R"([{"_id":"r1","orgId":"{org}","gross":1000,"net":800,"employeeName":"Tendai"}])");
  }

  std::set<std::string> refs() {
    std::set<std::string> out;
    // A set hides duplicate references, which is why the first test also checks the journal's
    // size.
    for (const auto& e : l.docs(kJournalCollection)) out.insert(str(e, "sourceRef") + " " + str(e, "orgId"));
    return out;
  }
};

TEST_F(BackfillTest, PostsEveryQualifyingRecordOnceUnderTheLiveIds) {
  // The live path has already posted the sent invoice under its invoiceId.
  ASSERT_TRUE(post_invoice_issued(l.app(), org, "INV-1", 100, std::string("Acme")).ok());
  EXPECT_EQ(l.call("accounting_backfill_cmd"), R"({"success":true,"data":{"posted":9}})");
  std::set<std::string> expected;
  for (const char* ref : {"invoice:issued:INV-1", "invoice:issued:i3", "invoice:issued:i4", "payment:completed:p1",
                          "expense:approved:e1", "cashier:sale:c1", "pos:completed:o1", "payroll:accrued:r1"})
    expected.insert(std::string(ref) + " " + org);
  EXPECT_EQ(refs(), expected);

  json::value tb = l.ok("accounting_get_trial_balance_cmd");
  std::string rows;
  for (const auto& r : tb.get_array()) rows += str(r, "code") + "=" + text_of(r.at("balance")) + " ";
  // Receivables 1100 are 100 + 50 + 20 invoiced less the 100 paid into 1010. Cash 1000 is 40 from
  // the cashier plus 25 from the POS, matched by 4100. Payroll posts the gross 1000, not the net
  // 800.
  EXPECT_EQ(rows, "1000=65.0 1010=100.0 1100=70.0 2000=30.0 2100=1000.0 4000=170.0 4100=65.0 5000=30.0 5100=1000.0 ");

  // A second run reports 9 again yet adds no entry, so the count does not mean newly written
  // entries.
  EXPECT_EQ(l.call("accounting_backfill_cmd", with_org(R"({"orgId":"{org}"})", org)),
            R"({"success":true,"data":{"posted":9}})");
  EXPECT_EQ(l.docs(kJournalCollection).size(), 8u);
}

TEST_F(BackfillTest, WithAutoPostingOffEveryRecordIsCountedAndNothingWritten) {
  (void)l.ok("accounting_update_settings_cmd", with_org(R"({"orgId":"{org}","patch":{"autoPostFromOps":false}})", org));
  EXPECT_EQ(text_of(l.ok("accounting_backfill_cmd")), R"({"posted":9})");
  EXPECT_TRUE(l.docs(kJournalCollection).empty());
}

TEST_F(BackfillTest, AnUnreadableCollectionIsLeftOutAndTheOthersStillPost) {
  std::ofstream(l.root().db() / "expenses.ledger.json") << "garbage";
  // e1 is the only expense that qualifies, so losing the collection lowers the count from 9 to 8
  // and the journal from 8 to 7.
  EXPECT_EQ(text_of(l.ok("accounting_backfill_cmd")), R"({"posted":8})");
  EXPECT_EQ(l.docs(kJournalCollection).size(), 7u);
}

TEST_F(BackfillTest, AnotherOrganisationIsForbidden) {
  EXPECT_EQ(l.fail("accounting_backfill_cmd", R"({"orgId":"someone-else"})"), "Forbidden");
  EXPECT_TRUE(l.docs(kJournalCollection).empty());
}

}  // namespace
}  // namespace vk::accounting
