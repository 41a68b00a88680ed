// The payroll figures the audit page shows: filings per pay period over
// every record, and one page of the records in list order.
#include <gtest/gtest.h>

#include "accounting/ledger_harness.hpp"
#include "payroll/filings.hpp"

namespace vk::payroll {
void register_commands(bridge::Registry&);

namespace {

using testing::text_of;
using testing::with_org;

// "{period} {recordCount} {totalNet} {totalTax} {lastUpdated}" of each filing.
std::string filings_text(const json::array& filings) {
  std::string out;
  for (const auto& f : filings)
    out += text_of(f.at("period")) + " " + text_of(f.at("recordCount")) + " " + text_of(f.at("totalNet")) + " " +
           text_of(f.at("totalTax")) + " " + text_of(f.at("lastUpdated")) + ";";
  return out;
}

std::string filings_of(const char* records) {
  const json::value docs = json::parse(records).value();
  return filings_text(payroll_filings(store::OrgDocs(docs.get_array())));
}

TEST(PayrollFilings, GroupsByPeriodLatestFirst) {
  EXPECT_EQ(filings_of(R"([
      {"payPeriod":"2026-01","net":100,"deductions":{"tax":10},"updatedAt":"2026-02-01T00:00:00Z"},
      {"payPeriod":"2026-02","gross":50,"createdAt":"2026-03-01T00:00:00Z"},
      {"payPeriod":"2026-01","net":20}])"),
            "\"2026-02\" 1 50.0 0.0 1772323200000;\"2026-01\" 2 120.0 10.0 1769904000000;");
}

TEST(PayrollFilings, ReadsEachFieldAsThePageDid) {
  // net before gross (null counts as absent, an unreadable net as 0); tax
  // from a deductions object, a numeric text read; updatedAt before
  // createdAt, an unreadable time giving no time; an empty or missing
  // period is "Unknown", a number its text.
  EXPECT_EQ(filings_of(R"([
      {"net":null,"gross":7,"deductions":{"tax":"2.5"},"updatedAt":null,"createdAt":"2026-03-01"},
      {"payPeriod":"","net":"abc","gross":9,"deductions":[1],"updatedAt":"soon","createdAt":"2026-04-01"},
      {"payPeriod":202601,"net":" 3 ","deductions":"tax","createdAt":1769904000000.9}])"),
            "\"Unknown\" 2 7.0 2.5 1772323200000;\"202601\" 1 3.0 0.0 1769904000000;");
}

TEST(PayrollFilings, KeepsFirstSeenOrderAmongEqualTimesAndPutsTimelessLast) {
  EXPECT_EQ(filings_of(R"([
      {"payPeriod":"a"},
      {"payPeriod":"b","createdAt":"2026-03-01"},
      {"payPeriod":"c"},
      {"payPeriod":"d","createdAt":"2026-03-01"},
      {"payPeriod":"e","createdAt":"2026-02-01"}])"),
            "\"b\" 1 0.0 0.0 1772323200000;\"d\" 1 0.0 0.0 1772323200000;\"e\" 1 0.0 0.0 1769904000000;"
            "\"a\" 1 0.0 0.0 null;\"c\" 1 0.0 0.0 null;");
}

class PayrollFilingsCommand : public testing::LedgerTest {
 protected:
  PayrollFilingsCommand() : LedgerTest({accounting::register_commands, register_commands}) {}
};

TEST_F(PayrollFilingsCommand, PagesTheListAndCountsEveryRecordOfTheOrganisation) {
  l.put("payroll_records", with_org(R"([
      {"_id":"r1","orgId":"{org}","payPeriod":"2026-01","net":10,"createdAt":"2026-01-31T00:00:00Z"},
      {"_id":"r2","orgId":"{org}","payPeriod":"2026-02","net":20,"createdAt":"2026-02-28T00:00:00Z"},
      {"_id":"r3","orgId":"{org}","payPeriod":"2026-02","net":5,"createdAt":"2026-02-27T00:00:00Z"},
      {"_id":"x1","orgId":"elsewhere","payPeriod":"2026-02","net":1000}])", org));
  json::value first = l.ok("payroll_get_filings_by_org_cmd", R"({"orgId":")" + org + R"(","paging":{"page":0,"pageSize":2}})");
  EXPECT_EQ(text_of(first.at("total")), "3");
  // The list's order: payPeriod descending, then createdAt descending.
  EXPECT_EQ(testing::ids(first.at("rows")), "r2 r3 ");
  EXPECT_EQ(filings_text(first.at("filings").get_array()),
            "\"2026-02\" 2 25.0 0.0 1772236800000;\"2026-01\" 1 10.0 0.0 1769817600000;");
  // Without paging the first 25; an organisation not the session's is refused.
  EXPECT_EQ(testing::ids(l.ok("payroll_get_filings_by_org_cmd", R"({"orgId":")" + org + R"("})").at("rows")),
            "r2 r3 r1 ");
  EXPECT_NE(l.fail("payroll_get_filings_by_org_cmd", R"({"orgId":"elsewhere"})"), "");
}

}  // namespace
}  // namespace vk::payroll
