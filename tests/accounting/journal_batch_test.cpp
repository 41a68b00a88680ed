// A batch of postings, short (scanned) or long (indexed): each reference is
// posted once per organisation, against the stored journal and against the
// batch's own entries, and the close adds only the new entries, in order.
#include <gtest/gtest.h>

#include <string>

#include "accounting/journal.hpp"
#include "accounting/ledger_harness.hpp"

namespace vk::accounting {
namespace {

using testing::str;
using testing::with_org;

class JournalBatchTest : public testing::LedgerTest {
 protected:
  json::array lines() {
    return {journal_line("1000", "Cash on hand", 1, 0), journal_line("4100", "POS & cashier revenue", 0, 1)};
  }
};

TEST_F(JournalBatchTest, EachReferenceIsPostedOnceWhateverTheBatchsLength) {
  for (int postings : {2, 12}) {
    l.put(kJournalCollection, with_org(R"([
      {"_id":"s1","orgId":"elsewhere","sourceRef":"r0","status":"posted"},
      {"_id":"s2","companyId":"{org}","sourceRef":"r0","status":"posted"},
      {"_id":"s3","orgId":"{org}","sourceRef":"r1","status":"posted"}])",
                                       org));
    JournalBatch batch(l.app());
    std::string found;
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < postings; ++i) {
        auto entry = batch.post(org, {"r" + std::to_string(i), "pos", std::to_string(i), "m"}, lines());
        ASSERT_TRUE(entry.ok()) << entry.error();
        const std::string id = str(json::value(*entry), "_id");
        if (round == 0) found += (id.size() == 2 ? id : std::string("new")) + " ";
      }
    ASSERT_TRUE(batch.close());
    std::string expected = "s2 s3 ";
    for (int i = 2; i < postings; ++i) expected += "new ";
    EXPECT_EQ(found, expected) << postings;
    auto stored = l.docs(kJournalCollection);
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(3 + postings - 2)) << postings;
    for (int i = 2; i < postings; ++i) EXPECT_EQ(str(stored[1 + i], "sourceRef"), "r" + std::to_string(i));
  }
}

}  // namespace
}  // namespace vk::accounting
