// The fiscal day counters and the signed CloseDay request.
#include <gtest/gtest.h>

#include "fiscal/counters.hpp"
#include "fiscal/fiscal_harness.hpp"
#include "store/time.hpp"

namespace vk::fiscal {
namespace {

using testing::str;
using testing::text;

// The counters after the worked sale: 515 at 15.5 % (23.00, tax 3.09), 2
// without a percent (5.00), paid 28.00 in cash.
std::vector<FiscalDayCounter> worked_day() {
  // Each tax line holds the percent, the tax id, the tax and the sales amount; each payment holds
  // the money type and the amount. A line with no percent is kept apart from one with a percent.
  std::vector<FiscalDayCounter> c;
  add_sale_counters(c, "USD", {{15.5, 515, 3.09, 23.00}, {std::nullopt, 2, 0, 5.00}}, {{0, 28.00}});
  return c;
}

// Joins the counters in the order they are held, so a comparison checks their order as well as
// their values. The key is type, currency, tax id, percent to two decimals and money type, with a
// missing field left blank.
std::string keys(const std::vector<FiscalDayCounter>& counters) {
  std::string out;
  for (const auto& c : counters) out += fiscal_counter_key(c) + "=" + json::number_text(c.value) + " ";
  return out;
}

TEST(DayCounters, ASaleAddsByTaxThenTaxByTaxPerLineThenBalances) {
  EXPECT_EQ(keys(worked_day()),
            "SaleByTax|USD|515|15.50|=23.0 SaleTaxByTax|USD|515|15.50|=3.09 SaleByTax|USD|2||=5.0 "
            "SaleTaxByTax|USD|2||=0.0 BalanceByMoneyType|USD|||0=28.0 ");
  std::vector<FiscalDayCounter> c;
  add_sale_counters(c, "USD", {}, {{0, 1.10}, {1, 2}, {0, 2.20}});
  // Both payments of money type 0 go to one counter, and 1.10 + 2.20 must read 3.3, without the
  // stray digits of a plain floating point sum.
  EXPECT_EQ(keys(c), "BalanceByMoneyType|USD|||0=3.3 BalanceByMoneyType|USD|||1=2.0 ");
  // Percents equal to two decimals share a counter, keeping the first percent.
  add_sale_counters(c, "usd", {{15.5, 515, 1, 2}, {15.501, 515, 1, 2}}, {});
  // The currency is matched with its letter case, so "usd" opens counters of its own. Both
  // percents read 15.50 in the key, so the amounts add up to 2 + 2 = 4 and the taxes to 1 + 1 = 2.
  EXPECT_EQ(keys(c).substr(keys(c).find("SaleByTax|usd")), "SaleByTax|usd|515|15.50|=4.0 SaleTaxByTax|usd|515|15.50|=2.0 ");
  // The two balance counters hold places 0 and 1, so place 2 is the first one added for "usd".
  EXPECT_EQ(c[2].tax_percent, 15.5);
}

TEST(DayCounters, ACreditNoteEntersNegativeAmountsAndLowersTheBalance) {
  auto c = worked_day();
  // The sale counters stay as they were, and the refund gets counters of its own. Only the balance
  // is shared: 28 - 28 = 0, and it remains in the list at zero.
  add_credit_note_counters(c, "USD", {{15.5, 515, -3.76, -28.00}}, {{0, -28.00}});
  EXPECT_EQ(keys(c),
            "SaleByTax|USD|515|15.50|=23.0 SaleTaxByTax|USD|515|15.50|=3.09 SaleByTax|USD|2||=5.0 "
            "SaleTaxByTax|USD|2||=0.0 BalanceByMoneyType|USD|||0=0.0 CreditNoteByTax|USD|515|15.50|=-28.0 "
            "CreditNoteTaxByTax|USD|515|15.50|=-3.76 ");
  std::vector<FiscalDayCounter> positive;
  // Amounts given as positive are turned negative too, so the caller's sign does not matter. A
  // zero tax becomes -0.0 on the way.
  add_credit_note_counters(positive, "USD", {{std::nullopt, 2, 0, 5}}, {{1, 5}});
  EXPECT_EQ(keys(positive), "CreditNoteByTax|USD|2||=-5.0 CreditNoteTaxByTax|USD|2||=-0.0 BalanceByMoneyType|USD|||1=-5.0 ");
}

TEST(DayCounters, DayTextSortsTheNonZeroCountersByTypeCurrencyAndIdText) {
  auto c = worked_day();
  // Values are written in cents, so 5.00 becomes 500. Tax id 2 comes before 515 and writes no
  // percent, and its zero tax counter is left out.
  EXPECT_EQ(fiscal_day_text(321, 12, "2025-03-14", c),
            "321122025-03-14SALEBYTAXUSD500SALEBYTAXUSD15.502300SALETAXBYTAXUSD15.50309BALANCEBYMONEYTYPEUSDCASH2800");
  std::vector<FiscalDayCounter> ids = {{"SaleByTax", "USD", 2, std::nullopt, std::nullopt, 1},
                                       {"SaleByTax", "USD", 10, std::nullopt, std::nullopt, 2},
                                       {"Other", "USD", std::nullopt, std::nullopt, 4, 0.004},
                                       {"Other", "USD", std::nullopt, std::nullopt, 4, -0.005},
                                       {"BalanceByMoneyType", "USD", std::nullopt, std::nullopt, 1, 0.5},
                                       {"SaleByTax", "USB", 99, std::nullopt, std::nullopt, 3}};
  // Ids sort as text, so 10 comes before 2, and USB comes before USD although it was added last.
  // Types follow a fixed order rather than the alphabet, with an unknown type at the end. The
  // value 0.004 rounds to no cents and drops out, while -0.005 rounds away from zero to -1.
  EXPECT_EQ(fiscal_day_text(1, 2, "d", ids), "12dSALEBYTAXUSB300SALEBYTAXUSD200SALEBYTAXUSD100BALANCEBYMONEYTYPEUSDCARD50OTHERUSD-1");
  EXPECT_EQ(fiscal_day_text(1, 2, "d", {}), "12d");
}

TEST(DayCounters, StoredFormReadsBackAndSkipsWhatIsNotACounter) {
  auto c = worked_day();
  auto stored = fiscal_counters_to_json(c);
  EXPECT_EQ(text(stored.at(0)), R"({"fiscalCounterCurrency":"USD","fiscalCounterTaxID":515,"fiscalCounterTaxPercent":15.5,)"
                                R"("fiscalCounterType":"SaleByTax","fiscalCounterValue":23.0})");
  json::value v = stored;
  EXPECT_EQ(keys(fiscal_counters_from_json(&v)), keys(c));
  // Of five entries two survive: the one without a currency, the one whose value is text and the
  // bare 7 are skipped. A tax id written as 515.0 is not a whole number in JSON, so that counter
  // is kept but loses its id.
  auto odd = json::parse(R"([{"fiscalCounterType":"SaleByTax","fiscalCounterCurrency":"USD","fiscalCounterTaxID":515.0,
                               "fiscalCounterValue":1},
                              {"fiscalCounterType":"SaleByTax","fiscalCounterValue":1},
                              {"fiscalCounterType":"BalanceByMoneyType","fiscalCounterCurrency":"USD",
                               "fiscalCounterMoneyType":4,"fiscalCounterValue":"1"},
                              {"fiscalCounterType":"BalanceByMoneyType","fiscalCounterCurrency":"USD",
                               "fiscalCounterMoneyType":4,"fiscalCounterValue":1.25}, 7])");
  auto read = fiscal_counters_from_json(&*odd);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_FALSE(read[0].tax_id);
  EXPECT_EQ(fiscal_counter_text(read[1]), "BALANCEBYMONEYTYPEUSD125");
  json::value not_a_list = json::object();
  EXPECT_TRUE(fiscal_counters_from_json(&not_a_list).empty());
}

TEST(DayCounters, CloseDayRequestSignsTheDayAndListsCountersInStoredOrder) {
  const std::string key = testing::test_key_pem();
  auto c = worked_day();
  auto body = build_close_day_request(321, 12, "2025-03-14", c, 1, key);
  ASSERT_TRUE(body.ok()) << body.error();
  // The signature is taken off a copy, as the key is new on each run and no fixed text could match
  // it. It is checked on its own against the sorted day text, while the request lists the counters
  // in stored order and leaves out the zero one.
  json::object shown = *body;
  const auto& sig = body->at("fiscalDayDeviceSignature");
  EXPECT_TRUE(testing::verifies(fiscal_day_text(321, 12, "2025-03-14", c), str(sig, "signature"), key));
  shown.erase("fiscalDayDeviceSignature");
  EXPECT_EQ(text(shown),
            R"({"deviceID":321,"fiscalDayCounters":[)"
            R"({"fiscalCounterCurrency":"USD","fiscalCounterTaxID":515,"fiscalCounterTaxPercent":15.5,"fiscalCounterType":"SaleByTax","fiscalCounterValue":23.0},)"
            R"({"fiscalCounterCurrency":"USD","fiscalCounterTaxID":515,"fiscalCounterTaxPercent":15.5,"fiscalCounterType":"SaleTaxByTax","fiscalCounterValue":3.09},)"
            R"({"fiscalCounterCurrency":"USD","fiscalCounterTaxID":2,"fiscalCounterType":"SaleByTax","fiscalCounterValue":5.0},)"
            R"({"fiscalCounterCurrency":"USD","fiscalCounterMoneyType":0,"fiscalCounterType":"BalanceByMoneyType","fiscalCounterValue":28.0}],)"
            R"("fiscalDayNo":12,"receiptCounter":1})");
  // An unreadable key comes back as an error with this prefix, so no unsigned request is built.
  EXPECT_EQ(build_close_day_request(1, 1, "d", c, 0, "bad").error().rfind("Invalid private key: ", 0), 0u);
}

TEST(DayCounters, DayDateIsTheOpeningDateElseToday) {
  // The first ten characters are the date. The second text below has only nine, so today's date is
  // used, as it is when no opening time is known.
  EXPECT_EQ(fiscal_day_date(std::string("2025-03-14T08:00:00")), "2025-03-14");
  EXPECT_EQ(fiscal_day_date(std::string("2025-03-1")), store::now_iso().substr(0, 10));
  EXPECT_EQ(fiscal_day_date(std::nullopt), store::now_iso().substr(0, 10));
}

}  // namespace
}  // namespace vk::fiscal
