/*
 * Checks how journal entries are built, posted, refused and listed. Posting cases call
 * post_journal_entry on l.app() and read the stored collection back with l.docs, while listing
 * goes through the bridge command with JSON text. GoogleTest builds a new fixture for each TEST_F,
 * so a case starts with an empty journal and its counts depend on nothing that ran before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "accounting/chart.hpp"
#include "accounting/journal.hpp"
#include "accounting/ledger_harness.hpp"

namespace vk::accounting {
namespace {

using testing::str;
using testing::text_of;
using testing::with_org;

class JournalTest : public testing::LedgerTest {
 protected:
  json::array two_lines(double amount) {
    return {journal_line("1000", "Cash on hand", amount, 0), journal_line("4100", "POS & cashier revenue", 0, amount)};
  }
};

TEST(JournalLine, RoundsEachAmountToCents) {
  // 0.125 is exact in binary, a true half, and goes away from zero to 0.13. The whole text is
  // compared, so key order counts too.
  EXPECT_EQ(text_of(journal_line("1000", "Cash on hand", 0.125, 100)),
            R"({"accountCode":"1000","accountName":"Cash on hand","credit":100.0,"debit":0.13})");
  // The negative half also goes away from zero. 1.005 has no exact double and is held slightly
  // below, so it rounds to 1.0 and not 1.01.
  EXPECT_EQ(text_of(journal_line("5000", "Operating expenses", -0.125, 1.005)),
            R"({"accountCode":"5000","accountName":"Operating expenses","credit":1.0,"debit":-0.13})");
}

TEST_F(JournalTest, OneEntryPerSourceRefWithinAnOrganisation) {
  auto first = post_journal_entry(l.app(), org, {"pos:completed:A", "pos", "A", "POS sale"}, two_lines(25));
  ASSERT_TRUE(first.ok()) << first.error();
  // A repeat succeeds and hands back the stored entry: the new memo and the 99 are dropped, so
  // ok() does not tell a caller that something was written.
  auto again = post_journal_entry(l.app(), org, {"pos:completed:A", "pos", "A", "other memo"}, two_lines(99));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(text_of(*again), text_of(*first));
  auto elsewhere = post_journal_entry(l.app(), "other-org", {"pos:completed:A", "pos", "A", "POS sale"}, two_lines(5));
  ASSERT_TRUE(elsewhere.ok());
  EXPECT_EQ(l.docs(kJournalCollection).size(), 2u);

  const json::value entry(*first);
  EXPECT_EQ(str(entry, "orgId"), org);
  EXPECT_EQ(str(entry, "status"), "posted");
  EXPECT_EQ(str(entry, "sourceId"), "A");
  EXPECT_EQ(str(entry, "memo"), "POS sale");
  EXPECT_EQ(str(entry, "date").size(), 24u);
  EXPECT_LE(str(entry, "date"), str(entry, "postedAt"));
  EXPECT_EQ(text_of(*json::find(entry, "lines")),
            R"([{"accountCode":"1000","accountName":"Cash on hand","credit":0.0,"debit":25.0},)"
            R"({"accountCode":"4100","accountName":"POS & cashier revenue","credit":25.0,"debit":0.0}])");
  EXPECT_EQ(l.docs(kChartCollection).size(), 20u);  // posting seeds both organisations
}

TEST_F(JournalTest, WithoutASourceIdTheKeyIsLeftOutAndUnbalancedLinesAreStoredAsGiven) {
  // A lone debit of 10 is accepted, so keeping debits equal to credits is up to whoever builds the
  // lines.
  auto entry = post_journal_entry(l.app(), org, {"r:1", "reconciliation", std::nullopt, "m"},
                                  {journal_line("1000", "Cash on hand", 10, 0)});
  ASSERT_TRUE(entry.ok());
  EXPECT_FALSE(entry->contains("sourceId"));
  EXPECT_EQ(entry->at("lines").get_array().size(), 1u);
}

// The ledger holds finite amounts only: whatever figure led to a line that
// is not one, the entry is refused and nothing is written, in a batch too.
TEST_F(JournalTest, ALineThatIsNotAnAmountIsNeverPosted) {
  const double inf = std::numeric_limits<double>::infinity();
  // The first figure overflows to infinity; 1e16 is finite and still refused. journal_line returns
  // no error, so the refusal has to come from the post.
  for (double amount : {1.7e308 * 10, -inf, std::nan(""), 1e16}) {
    auto entry = post_journal_entry(l.app(), org, {"x:1", "pos", "1", "m"}, two_lines(amount));
    ASSERT_FALSE(entry) << amount;
    EXPECT_EQ(entry.error(), "Amount is too large");
    JournalBatch batch(l.app());
    EXPECT_EQ(batch.post(org, {"x:2", "pos", "2", "m"}, two_lines(amount)).error(), "Amount is too large");
    ASSERT_TRUE(batch.close());
  }
  EXPECT_TRUE(l.docs(kJournalCollection).empty());
  // 1e15 passes and 1e16 did not, which puts the limit between them.
  EXPECT_TRUE(post_journal_entry(l.app(), org, {"x:3", "pos", "3", "m"}, two_lines(1e15)));
}

TEST_F(JournalTest, AnUnreadableJournalWritesNothing) {
  // The temporary stream closes at the end of the statement, so the bad text is on disk before the
  // post reads the journal. Taking the unreadable file for an empty one would replace the stored
  // books.
  std::ofstream(l.root().db() / "journal_entries.json") << "garbage";
  auto entry = post_journal_entry(l.app(), org, {"r:1", "pos", "1", "m"}, two_lines(1));
  EXPECT_FALSE(entry.ok());
  std::ifstream in(l.root().db() / "journal_entries.json");
  std::string content((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(content, "garbage");
}

// Newest first puts d (June) before a (January). b has no postedAt and e has a number there, so
// both count as untimed and keep their stored order; c is void and f belongs elsewhere, so neither
// shows.
TEST_F(JournalTest, ListShowsPostedEntriesLatestFirstWithUntimedOnesLast) {
  l.put(kJournalCollection, with_org(R"([
    {"_id":"a","orgId":"{org}","status":"posted","postedAt":"2024-01-01T00:00:00.000Z","sourceRef":"a"},
    {"_id":"b","orgId":"{org}","status":"posted","sourceRef":"b"},
    {"_id":"c","orgId":"{org}","status":"void","postedAt":"2025-01-01T00:00:00.000Z","sourceRef":"c"},
    {"_id":"d","orgId":"{org}","status":"posted","postedAt":"2024-06-01T00:00:00.000Z","sourceRef":"d"},
    {"_id":"e","orgId":"{org}","status":"posted","postedAt":5,"sourceRef":"e"},
    {"_id":"f","orgId":"elsewhere","status":"posted","postedAt":"2026-01-01T00:00:00.000Z","sourceRef":"f"}])",
                                     org));
  auto ids = [](const json::value& list) {
    std::string out;
    for (const auto& e : list.get_array()) out += str(e, "_id");
    return out;
  };
  EXPECT_EQ(ids(l.ok("accounting_get_journal_entries_cmd")), "dabe");
  // The limit cuts after sorting, so 2 keeps d and a; a null orgId means the session's own
  // organisation.
  EXPECT_EQ(ids(l.ok("accounting_get_journal_entries_cmd", R"({"limit":2,"orgId":null})")), "da");
  EXPECT_EQ(ids(l.ok("accounting_get_journal_entries_cmd", R"({"limit":0})")), "");
  EXPECT_TRUE(l.docs(kChartCollection).empty());  // listing does not seed

  // A hidden entry still holds its reference.
  auto blocked = post_journal_entry(l.app(), org, {"c", "pos", "c", "m"}, two_lines(1));
  ASSERT_TRUE(blocked.ok());
  // The reference check ignores status: the void c comes back although the list hides it, so
  // posting again does not replace a voided entry.
  EXPECT_EQ(str(json::value(*blocked), "_id"), "c");
}

TEST_F(JournalTest, AnAbsentLimitGivesAHundred) {
  std::string docs = "[";
  for (int i = 0; i < 101; ++i)
    docs += (i ? "," : "") + with_org(R"({"orgId":"{org}","status":"posted","sourceRef":"r)", org) +
            std::to_string(i) + "\"}";
  l.put(kJournalCollection, docs + "]");
  EXPECT_EQ(l.ok("accounting_get_journal_entries_cmd").get_array().size(), 100u);
}

TEST_F(JournalTest, ALimitThatIsNotANonNegativeIntegerIsRefusedByTheBridge) {
  for (const char* args : {R"({"limit":5.0})", R"({"limit":-1})", R"({"limit":"5"})"}) {
    std::string reply = l.call("accounting_get_journal_entries_cmd", args);
    // rfind from position 0 tests the start alone and leaves the rest of the message free. 5.0 is
    // refused though its value is whole.
    EXPECT_EQ(reply.rfind("REJECTED: invalid args `limit` for command `accounting_get_journal_entries_cmd`: ", 0), 0u)
        << reply;
  }
  EXPECT_EQ(l.fail("accounting_get_journal_entries_cmd", R"({"orgId":"x"})"), "Forbidden");
}

}  // namespace
}  // namespace vk::accounting
