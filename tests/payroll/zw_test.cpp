/*
 * Checks the Zimbabwe payroll rules directly, with no command or store in between. JSON records go
 * into `compute_zw_payroll`, and the record that comes back is compared with figures from a shared
 * fixture file or written out in the test. A record the rules do not cover must come back
 * unchanged, which is checked by comparing both as text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "payroll/zw.hpp"
#include "support/command_harness.hpp"

namespace vk::payroll::zw {
namespace {

using testing::text_of;

// Meant for the literals in this file: neither a parse failure nor a value that is not an object
// is checked for.
json::object obj(const std::string& text) { return json::parse(text).value().get_object(); }

json::array fixture_cases() {
  std::ifstream in(std::string(VK_FIXTURES_DIR) + "/zw_payroll_cases.json");
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = json::parse(text.str());
  // ASSERT macros need a function returning void, so this one records the failure and returns an
  // empty array; the caller's size check then stops the test.
  EXPECT_TRUE(parsed.ok()) << "fixture unreadable";
  return parsed ? parsed->at("cases").get_array() : json::array();
}

double num(const json::value& v) { return json_number(&v).value(); }

// The same cases the front end's copy of the rules is checked against.
TEST(ZimbabwePayroll, EveryFixtureCaseGivesItsFigures) {
  json::array cases = fixture_cases();
  ASSERT_GE(cases.size(), 10u);
  for (const auto& c : cases) {
    json::object record{{"gross", c.at("gross")}, {"employeeName", "Rudo"}};
    json::object out = compute_zw_payroll(record);
    SCOPED_TRACE("gross " + text_of(c.at("gross")));
    // A fixture case without `paye` is one where the rules do not apply, so the record must come
    // back as it went in.
    if (!c.as_object().contains("paye")) {
      EXPECT_EQ(text_of(out), text_of(record));
      continue;
    }
    EXPECT_DOUBLE_EQ(num(out.at("zwPaye")), num(c.at("paye")));
    EXPECT_DOUBLE_EQ(num(out.at("zwAidsLevy")), num(c.at("aidsLevy")));
    EXPECT_DOUBLE_EQ(num(out.at("zwNssaEmployee")), num(c.at("nssa")));
    EXPECT_DOUBLE_EQ(num(out.at("zwNssaEmployer")), num(c.at("nssa")));
    EXPECT_DOUBLE_EQ(num(out.at("employerCost")), num(c.at("employerCost")));
    EXPECT_DOUBLE_EQ(num(out.at("deductions").at("tax")), num(c.at("tax")));
    EXPECT_DOUBLE_EQ(num(out.at("net")), num(c.at("net")));
    EXPECT_DOUBLE_EQ(num(out.at("netPay")), num(c.at("net")));
    // Asked of `figures` directly, and compared exactly, unlike the checks above, which allow a
    // few units of rounding in the last place.
    EXPECT_EQ(figures(num(c.at("gross")))->total_deductions, num(c.at("totalDeductions")));
  }
}

TEST(ZimbabwePayroll, TheAuthoritysWorkedExampleAndTheStoredKeys) {
  // The sent net and deductions are replaced; the deductions object is replaced whole, so "mine"
  // disappears while the top-level "x" stays. Tax is 455 + 13.65 = 468.65, and net is 1800 -
  // 468.65 - 31.5 = 1299.85.
  json::object out = compute_zw_payroll(obj(R"({"gross":1800,"net":1,"deductions":{"tax":10,"mine":1},"x":"kept"})"));
  EXPECT_EQ(text_of(out),
            R"({"currency":"USD","deductions":{"aidsLevy":13.65,"insurance":31.5,"nssaEmployee":31.5,)"
            R"("nssaEmployer":31.5,"other":0.0,"paye":455.0,"retirement":0.0,"tax":468.65},"employerCost":1831.5,)"
            R"("gross":1800,"net":1299.85,"netPay":1299.85,"payrollCountry":"ZW","x":"kept","zwAidsLevy":13.65,)"
            R"("zwNssaEmployee":31.5,"zwNssaEmployer":31.5,"zwPaye":455.0})");
  // The figures above belong to this table, so swapping in another period's table fails here too.
  EXPECT_EQ(kPayeTable.period, "2023-01 to 2025-12");
}

// `payrollCountry` hides `country` as soon as the key exists, even when null. A country that is
// not a text counts as ZW, while a text must be exactly "ZW", with no trimming or change of case.
// The gross must be a JSON number.
TEST(ZimbabwePayroll, CountryAndGrossDecideWhetherTheRulesApply) {
  struct Case {
    const char* record;
    bool computed;
  } cases[] = {
      {R"({"gross":500,"payrollCountry":"ZA"})", false},
      {R"({"gross":500,"country":"ZA"})", false},
      {R"({"gross":500,"payrollCountry":null,"country":"ZA"})", true},
      {R"({"gross":500,"payrollCountry":"zw"})", false},
      {R"({"gross":500,"payrollCountry":" ZW"})", false},
      {R"({"gross":500,"payrollCountry":"ZWE"})", false},
      {R"({"gross":500,"country":7})", true},
      {R"({"gross":"500"})", false},
      {R"({"gross":null})", false},
      {R"({})", false},
  };
  for (const auto& c : cases) {
    json::object in = obj(c.record);
    json::object out = compute_zw_payroll(in);
    EXPECT_EQ(out.contains("zwPaye"), c.computed) << c.record;
    if (!c.computed) EXPECT_EQ(text_of(out), text_of(in)) << c.record;
    // The country is written out as ZW even where the record had null or no `payrollCountry`.
    if (c.computed) EXPECT_EQ(text_of(out.at("payrollCountry")), R"("ZW")") << c.record;
  }
}

TEST(ZimbabwePayroll, EmployerCostFallsBackToGrossAndNssa) {
  EXPECT_EQ(payroll_employer_cost(obj(R"({"gross":1000,"zwNssaEmployer":31.5})")), 1031.5);
  // A cost given as text is not read as a number, and with no gross to fall back on the result is
  // 0.
  EXPECT_EQ(payroll_employer_cost(obj(R"({"employerCost":"9"})")), 0.0);
  EXPECT_EQ(payroll_employer_cost(obj(R"({"employerCost":12,"gross":1000})")), 12.0);
}

}  // namespace
}  // namespace vk::payroll::zw
