/*
 * Checks the financial summary and the monthly trends by storing small sets of books, running the
 * command and comparing the figures as exact text. Each set mixes documents that must count with
 * near misses, such as a wrong status, a date outside the period or an amount held as text, so a
 * changed rule shifts a sum. Tests of the current month build their dates from the clock through
 * the same month functions that the last test checks with fixed dates. Documents must be stored
 * before the command runs, since its answer is worked out from them.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "finance/books_fixture.hpp"
#include "finance/trends.hpp"
#include "finance/windows.hpp"
#include "store/time.hpp"

namespace vk::finance {
namespace {

using testing::str;
using testing::text_of;
using testing::with_org;

class SummaryTest : public testing::BooksTest {
 protected:
  // The first instant of the month `back` months before the current one, as time text.
  static std::string month_start(int back) {
    // Months are counted in one running number so that stepping back crosses a year end without a
    // special case. From January 2025, one month back is 2025 * 12 + 0 - 1 = 24299, which divides
    // into year 2024 and remainder 11, so month 12.
    YearMonth ym = year_month_of(store::now_millis());
    std::int64_t running = ym.year * 12 + (ym.month - 1) - back;
    return store::iso_from_millis(month_window_millis(running / 12, static_cast<int>(running % 12) + 1).first);
  }
};

TEST_F(SummaryTest, FiguresOfAPeriod) {
  auto put = [&](const char* c, const char* docs) { l.put(c, with_org(docs, org)); };
  // Invoice revenue is 100 + 50 = 150: a paid invoice without a date counts, but a total held as
  // text, the April one and the capitalised "Paid" add nothing. Receivables are 70 + 30 = 100
  // whatever the date, and the draft stays out.
  put("invoices", R"([
    {"orgId":"{org}","status":"paid","total":100,"createdAt":"2025-03-10T00:00:00.000Z"},
    {"orgId":"{org}","status":"paid","total":50},
    {"orgId":"{org}","status":"paid","total":"100","createdAt":"2025-03-10T00:00:00.000Z"},
    {"orgId":"{org}","status":"paid","total":1000,"createdAt":"2025-04-01T00:00:00.000Z"},
    {"orgId":"{org}","status":"Paid","total":7},
    {"orgId":"{org}","status":"sent","total":70,"createdAt":"2020-01-01T00:00:00.000Z"},
    {"orgId":"{org}","status":"overdue","total":30},
    {"orgId":"{org}","status":"draft","total":9}])");
  // Three orders count, for 25 + 12.5 + 0 = 37.5. Here a total held as text is read as a number,
  // and "n/a" adds zero while its order is still counted. The completion date wins over the
  // creation date, which keeps the first order in March.
  put("pos_orders", R"([
    {"orgId":"{org}","status":"completed","total":25,"completedAt":"2025-03-05T00:00:00.000Z","createdAt":"2024-01-01T00:00:00.000Z"},
    {"orgId":"{org}","status":"completed","total":"12.5","createdAt":"2025-03-06T00:00:00.000Z"},
    {"orgId":"{org}","status":"completed","total":"n/a","date":"2025-03-07T00:00:00.000Z"},
    {"orgId":"{org}","status":"pending","total":5,"completedAt":"2025-03-05T00:00:00.000Z"},
    {"orgId":"{org}","status":"completed","total":5,"completedAt":"2025-04-05T00:00:00.000Z"}])");
  // Cashier revenue is 35 - 20 - 20 + 100 = 95: a refund lowers it by its size whichever sign was
  // stored, and the undated deposit counts. The withdrawal of 18.25 goes to expenses instead.
  put("cashier_transactions", R"([
    {"orgId":"{org}","type":"sale","amount":"35","createdAt":"2025-03-02T00:00:00.000Z"},
    {"orgId":"{org}","type":"refund","amount":-20,"createdAt":"2025-03-02T00:00:00.000Z"},
    {"orgId":"{org}","type":"refund","amount":20,"createdAt":"2025-03-03T00:00:00.000Z"},
    {"orgId":"{org}","type":"withdrawal","amount":18.25,"createdAt":"2025-03-04T00:00:00.000Z"},
    {"orgId":"{org}","type":"deposit","amount":100},
    {"orgId":"{org}","type":"sale","amount":9,"createdAt":"2025-05-01T00:00:00.000Z"}])");
  // Only the approved 40 falls in the period, so total expenses are 40 + 18.25 = 58.25. The
  // pending expense is counted although it is dated in February.
  put("expenses", R"([
    {"orgId":"{org}","status":"approved","amount":40,"date":"2025-03-20T00:00:00.000Z"},
    {"orgId":"{org}","status":"pending","amount":10,"date":"2025-02-20T00:00:00.000Z"},
    {"orgId":"{org}","status":"approved","amount":5,"date":"1999-01-01T00:00:00.000Z"},
    {"orgId":"{org}","status":"rejected","amount":500,"date":"2025-03-20T00:00:00.000Z"},
    {"orgId":"{org}","status":"approved","amount":60,"date":"2025-04-20T00:00:00.000Z"}])");
  put("payments", R"([{"orgId":"{org}","status":"pending","amount":999}])");
  put("payroll_records", R"([{"_id":"r1","orgId":"{org}","gross":200}])");

  json::value s = l.ok("finance_get_financial_summary_cmd",
                       R"({"input":{"startDate":"2025-03-01T00:00:00.000Z","endDate":"2025-03-31T08:30:00.000Z"}})");
  // Revenue is 150 + 37.5 + 95 = 282.5, and less 58.25 it leaves a net income of 224.25. The
  // period's end was given as 08:30 and is moved to the last second of that day.
  EXPECT_EQ(text_of(s),
            R"({"accountsPayable":999.0,"accountsReceivable":100.0,"cashierRevenue":95.0,"invoiceRevenue":150.0,)"
            R"("netIncome":224.25,"overdueInvoices":1,"payrollEmployerNssa":0.0,"pendingExpenses":1,)"
            R"("period":{"end":"2025-03-31T23:59:59.000Z","start":"2025-03-01T00:00:00.000Z"},)"
            R"("posOrders":3,"posRevenue":37.5,"totalExpenses":58.25,"totalRevenue":282.5})");
  // Five expenses were stored above and the summary call itself added the sixth, so this command
  // writes as well as reads.
  EXPECT_EQ(l.docs("expenses").size(), 6u);  // the payroll record was mirrored first
}

TEST_F(SummaryTest, PayrollCountsItsGrossAndTheEmployersNssaApart) {
  // The ledger carries 1,531.50 for this record; operations count its gross.
  l.put("payroll_records", with_org(R"([{"_id":"r1","orgId":"{org}","gross":1500,"zwNssaEmployer":31.5,"employerCost":1531.5},
                                        {"_id":"r2","orgId":"{org}","payrollCountry":"ZA","gross":1000,"net":900}])",
                                    org));
  // Gross pay gives 1500 + 1000 = 2500; neither the employer cost of r1 nor the net pay of r2
  // enters the total.
  json::value s = l.ok("finance_get_financial_summary_cmd");
  EXPECT_EQ(text_of(s.at("totalExpenses")), "2500.0");
  EXPECT_EQ(text_of(s.at("payrollEmployerNssa")), "31.5");
}

TEST_F(SummaryTest, PeriodsAndAnEmptyOrganisation) {
  json::value s = l.ok("finance_get_financial_summary_cmd");
  // With no input the period is the current month, from its first instant to the last second of
  // its last day.
  EXPECT_EQ(str(s.at("period"), "start"), store::now_iso().substr(0, 8) + "01T00:00:00.000Z");
  EXPECT_EQ(str(s.at("period"), "end").substr(11), "23:59:59.000Z");
  // The three figures are joined without a separator: "0.0", "0.0" and the whole number "0".
  EXPECT_EQ(text_of(s.at("totalRevenue")) + text_of(s.at("netIncome")) + text_of(s.at("posOrders")), "0.00.00");
  // A start without an end is ignored, and the period falls back to the current month.
  json::value only_start = l.ok("finance_get_financial_summary_cmd", R"({"input":{"startDate":"2020-01-01T00:00:00.000Z"}})");
  EXPECT_EQ(str(only_start.at("period"), "start"), month_start(0));
  // A start given as a bare date is not taken as a time here: the period then begins at the epoch,
  // while the full end time is still honoured.
  json::value bare = l.ok("finance_get_financial_summary_cmd",
                          R"({"input":{"orgId":null,"startDate":"2025-03-01","endDate":"2025-03-02T00:00:00.000Z"}})");
  EXPECT_EQ(str(bare.at("period"), "start"), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(str(bare.at("period"), "end"), "2025-03-02T23:59:59.000Z");
  EXPECT_EQ(l.fail("finance_get_financial_summary_cmd", R"({"input":{"orgId":"other"}})"),
            "Cannot access another organization");
}

TEST_F(SummaryTest, MonthlyTrendsOfTheLastMonths) {
  std::string last_month = month_start(1);
  l.put("invoices", with_org(R"([{"orgId":"{org}","status":"paid","total":50},{"orgId":"{org}","status":"pending","total":5}])", org));
  // The order of 25 is completed at the very first instant of last month, so it also proves that a
  // month's window includes its start. The undated order of 1 must appear in no month, unlike the
  // undated invoice.
  l.put("pos_orders", with_org(R"([{"orgId":"{org}","status":"completed","total":25,"completedAt":")" + last_month +
                                   R"(","createdAt":"2020-01-01T00:00:00.000Z"},{"orgId":"{org}","status":"completed","total":1}])",
                               org));
  l.put("cashier_transactions",
        with_org(R"([{"orgId":"{org}","type":"withdrawal","amount":80,"createdAt":")" + store::now_iso() + R"("}])", org));
  l.put("expenses", with_org(R"([{"orgId":"{org}","status":"approved","amount":12,"date":"1999-05-01T00:00:00.000Z"},
                                 {"orgId":"{org}","status":"rejected","amount":99}])",
                             org));
  json::value rows = l.ok("finance_get_finance_monthly_trends_cmd");
  ASSERT_EQ(rows.get_array().size(), 6u);
  std::string figures;
  for (const auto& r : rows.get_array()) figures += text_of(r.at("revenue")) + "/" + text_of(r.at("expenses")) + " ";
  // Rows run from the oldest month to the current one. The undated paid invoice adds its 50 to
  // each month, last month gains the order for 75, and the current month's expenses are 80 + 12 =
  // 92, the approved expense landing there despite its 1999 date.
  EXPECT_EQ(figures, "50.0/0.0 50.0/0.0 50.0/0.0 50.0/0.0 75.0/0.0 50.0/92.0 ");
  YearMonth now = year_month_of(store::now_millis());
  EXPECT_EQ(str(rows.get_array()[5], "month"), month_label(now.year, now.month));
  // A match at position 0 is a starts-with check, here that the keys come out in alphabetical
  // order.
  EXPECT_EQ(text_of(rows.get_array()[0]).rfind("{\"expenses\":", 0), 0u);

  // The number of months is held between 1 and 24, and a null input gives the default of six.
  EXPECT_EQ(l.ok("finance_get_finance_monthly_trends_cmd", R"({"input":{"months":0}})").get_array().size(), 1u);
  EXPECT_EQ(l.ok("finance_get_finance_monthly_trends_cmd", R"({"input":{"months":100}})").get_array().size(), 24u);
  EXPECT_EQ(l.ok("finance_get_finance_monthly_trends_cmd", R"({"input":null})").get_array().size(), 6u);
  EXPECT_EQ(l.fail("finance_get_finance_monthly_trends_cmd", R"({"input":{"orgId":""}})"),
            "Cannot access another organization");
}

TEST(MonthRules, LabelsWindowsAndYearSteps) {
  EXPECT_EQ(month_label(2025, 1), "Jan 25");
  EXPECT_EQ(month_label(2005, 3), "Mar 05");
  EXPECT_EQ(month_label(2100, 12), "Dec 00");
  auto feb = month_window_millis(2024, 2);
  EXPECT_EQ(store::iso_from_millis(feb.first), "2024-02-01T00:00:00.000Z");
  // A window's second value is its last millisecond, not the start of the next month, so the
  // length needs the + 1. February 2024 has 29 days.
  EXPECT_EQ(feb.second - feb.first + 1, 29 * kDayMillis);
  auto dec = month_window_millis(2024, 12);
  EXPECT_EQ(store::iso_from_millis(dec.second + 1), "2025-01-01T00:00:00.000Z");
  YearMonth ym = year_month_of(*store::parse_iso_millis("2025-01-31T23:59:59"));
  EXPECT_EQ(ym.year * 100 + ym.month, 202501);
  // One millisecond before the epoch must fall in December 1969, which needs division that rounds
  // down rather than towards zero.
  EXPECT_EQ(year_month_of(-1).year * 100 + year_month_of(-1).month, 196912);
  // The instant -1 is already the last millisecond of its day, so it stays as it is.
  EXPECT_EQ(end_of_day(-1), -1);
  EXPECT_EQ(end_of_day(0), kDayMillis - 1);
}

}  // namespace
}  // namespace vk::finance
