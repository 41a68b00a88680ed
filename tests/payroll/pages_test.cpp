// The payroll and HR pages' tables one page at a time, with every figure
// counted over all of the organisation's records, whatever the page, the
// period or the search.
#include <gtest/gtest.h>

#include "accounting/ledger_harness.hpp"

namespace vk::payroll {
// Seeds payroll records and leave requests, asks for them a page at a time, and checks that rows
// and total follow the filter while the figures and counts do not. The records and leave helpers
// pass their JSON arguments straight to the two page commands. The expected sums follow from the
// remainders of the loop index in the seeding loops, so changing a loop means working them out
// again.
void register_commands(bridge::Registry&);

namespace {

using testing::ids;
using testing::str;
using testing::text_of;
using testing::with_org;

class PayrollPages : public testing::LedgerTest {
 protected:
  PayrollPages() : LedgerTest({accounting::register_commands, register_commands}) {}

  json::value records(const std::string& args) { return l.ok("payroll_get_records_page_cmd", args); }
  json::value leave(const std::string& args) { return l.ok("payroll_get_leave_requests_page_cmd", args); }
  // The signed-in owner, the one member: {id, name}.
  std::pair<std::string, std::string> me() {
    // Taking the first member is enough because the signed-up owner is the only one; a test that
    // adds members could not rely on it.
    json::array members = l.list("payroll_get_org_members_for_hr_cmd");
    return {str(members[0], "id"), str(members[0], "name")};
  }
};

TEST_F(PayrollPages, CountsEveryRecordAndFindsAnyOfThem) {
  const auto [id, name] = me();
  json::array docs;
  // Odd records fall in 2025-11 and even ones in 2025-12, 20 each. The first 30 belong to the
  // owner and the last 10 to an employee who does not exist. Seconds are padded to two digits so
  // that the times sort as text in the order of the index.
  for (int i = 0; i < 40; ++i) {
    const std::string period = "2025-" + std::string(i % 2 ? "11" : "12");
    docs.push_back(json::object{{"_id", "r" + std::to_string(i)}, {"orgId", org}, {"employeeId", i < 30 ? id : "gone"},
                                {"payPeriod", period}, {"gross", 100}, {"net", 80},
                                {"deductions", json::object{{"tax", 15}, {"other", 5}}},
                                {"createdAt", "2025-12-01T00:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".000Z"}});
  }
  // A record of another organisation, with a gross so large that counting it would show at once in
  // the sums.
  docs.push_back(json::object{{"_id", "x"}, {"orgId", "elsewhere"}, {"employeeId", id}, {"gross", 1e6}});
  l.put_docs("payroll_records", docs);

  const json::value first = records(R"({"paging":{"page":0,"pageSize":25}})");
  EXPECT_EQ(text_of(first.at("total")) + " " + std::to_string(first.at("rows").get_array().size()), "40 25");
  const json::value& f = first.at("figures");
  // 40 records of two distinct employee ids: gross 40 x 100, net 40 x 80, deductions 40 x (15 +
  // 5).
  EXPECT_EQ(text_of(f.at("records")) + " " + text_of(f.at("employees")) + " " + text_of(f.at("gross")) + " " +
                text_of(f.at("net")) + " " + text_of(f.at("deductions")),
            "40 2 4000.0 3200.0 800.0");
  // Insurance and retirement appear as zero although no record has them.
  EXPECT_EQ(text_of(first.at("deductions")), R"({"insurance":0.0,"other":200.0,"retirement":0.0,"tax":600.0})");
  EXPECT_EQ(text_of(first.at("periods")),
            R"([{"gross":2000.0,"net":1600.0,"period":"2025-12","records":20},{"gross":2000.0,"net":1600.0,"period":"2025-11","records":20}])");
  EXPECT_EQ(text_of(first.at("periodNames")), R"(["2025-12","2025-11"])");

  // The search finds the member's name in any order and spacing, with the
  // period; an unknown employee's name is "—". The figures stay those of all.
  std::string reversed;
  // Runs at most once, since the step ends it: "Ada Lovelace" becomes "Lovelace   Ada". A name
  // without a space leaves the text empty, and the next line falls back to the name itself.
  for (std::size_t at = name.rfind(' '); at != std::string::npos; at = std::string::npos)
    reversed = name.substr(at + 1) + "   " + name.substr(0, at);
  if (reversed.empty()) reversed = name;
  // The owner has 30 records, 15 of them odd and so in 2025-11. Of the ten without a known
  // employee, five are in 2025-12; the other five were also created in December but do not match
  // "12", so createdAt is not searched. The period filter wants the whole value, so "2025-1" finds
  // nothing.
  struct Case { std::string args; std::string total; } cases[] = {
      {R"({"search":")" + reversed + R"("})", "30"},
      {R"({"search":")" + reversed + R"( 2025-11"})", "15"},
      {R"({"search":"— 12"})", "5"},
      {R"({"period":"2025-11"})", "20"},
      {R"({"period":"2025-1"})", "0"},
      {R"({"search":"nobody"})", "0"},
  };
  for (const auto& c : cases) {
    const json::value page = records(c.args);
    EXPECT_EQ(text_of(page.at("total")), c.total) << c.args;
    EXPECT_EQ(text_of(page.at("figures").at("records")), "40") << c.args;
  }
  // The last page ends with the oldest record of the earliest period.
  const std::string last = ids(records(R"({"paging":{"page":1,"pageSize":25}})").at("rows"));
  // Pages count from 0, so this one holds the last 15 rows. Periods descend and so do times within
  // them, which puts r1, the oldest odd record, at the end.
  EXPECT_EQ(last.substr(last.size() - 3), "r1 ");
}

TEST_F(PayrollPages, HrFiguresReadEachRecordAsTheHrPageDid) {
  // Each record takes another route to its figures: tax only, an explicit zero PAYE, the zw
  // fields, PAYE inside deductions, and numbers written as text.
  l.put("payroll_records", with_org(R"([
      {"_id":"a","orgId":"{org}","gross":100,"deductions":{"tax":7}},
      {"_id":"b","orgId":"{org}","gross":100,"zwPaye":0,"deductions":{"tax":7},"netPay":90},
      {"_id":"c","orgId":"{org}","gross":3000,"zwPaye":820,"zwAidsLevy":24.6,"zwNssaEmployee":31.5,"zwNssaEmployer":31.5,"net":2100},
      {"_id":"d","orgId":"{org}","gross":3000,"employerCost":3500,"deductions":{"paye":820,"aidsLevy":24.6,"tax":844.6,"insurance":20}},
      {"_id":"e","orgId":"{org}","gross":"500","net":"400"}])", org));
  const json::value page = records("{}");
  const json::value& f = page.at("figures");
  // PAYE: 7 (the tax of a record without PAYE) + 0 + 844.6 + 844.6; texts count as 0.
  EXPECT_EQ(text_of(f.at("paye")), "1696.2");
  // 90 from b's netPay plus 2100 from c's net. A record with neither adds nothing; gross does not
  // stand in for it.
  EXPECT_EQ(text_of(f.at("hrNet")), "2190.0");
  // 100 + 100 + (3000 + 31.5) + 3500: gross plus the employer's share, unless employerCost is
  // given, which then replaces the sum.
  EXPECT_EQ(text_of(f.at("employerCost")), "6731.5");
  // 31.5 from c, counted once although both shares are present, plus d's insurance of 20.
  EXPECT_EQ(text_of(f.at("nssa")), "51.5");
  EXPECT_EQ(text_of(f.at("gross")), "6200.0");
}

TEST_F(PayrollPages, LeaveCountsEveryRequestAndFindsAnyOfThem) {
  const auto [id, name] = me();
  json::array docs;
  const char* statuses[] = {"Pending", "Approved", "Rejected"};
  // The status follows the remainder by 3, giving 14 pending and 13 of each other. Multiples of 4
  // belong to u9, and even requests are Annual, so those of u9 are too.
  for (int i = 0; i < 40; ++i)
    docs.push_back(json::object{{"_id", "l" + std::to_string(i)}, {"orgId", org}, {"employeeId", i % 4 ? id : "u9"},
                                {"status", statuses[i % 3]}, {"leaveType", i % 2 ? "Sick" : "Annual"},
                                {"reason", i == 0 ? "Family  wedding" : "Leave request"},
                                {"submittedDate", "2026-01-01T00:00:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".000Z"}});
  l.put_docs("leave_requests", docs);
  const json::value all = leave(R"({"paging":{"page":0,"pageSize":25}})");
  EXPECT_EQ(text_of(all.at("total")) + " " + std::to_string(all.at("rows").get_array().size()), "40 25");
  EXPECT_EQ(text_of(all.at("counts")), R"({"Approved":13,"Pending":14,"Rejected":13,"all":40})");
  // The status filter is exact about case while the search is not. Sick and Approved together need
  // an odd index with remainder 1 by 3: 1, 7, 13, 19, 25, 31 and 37, so seven.
  struct Case { const char* args; const char* total; } cases[] = {
      {R"({"status":"Pending"})", "14"},
      {R"({"status":"pending"})", "0"},
      {R"({"search":"wedding family"})", "1"},   // the reason's words in any order
      {R"({"search":"u9 sick"})", "0"},           // u9 is every fourth request, all of them Annual
      {R"({"search":"u9  annual"})", "10"},       // an unknown employee by its id
      {R"({"search":"sick","status":"Approved"})", "7"},
  };
  for (const auto& c : cases) {
    const json::value page = leave(c.args);
    EXPECT_EQ(text_of(page.at("total")), c.total) << c.args;
    EXPECT_EQ(text_of(page.at("counts").at("all")), "40") << c.args;
  }
}

}  // namespace
}  // namespace vk::payroll
