// The shared readings and written forms of the analytics figures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analytics/figures.hpp"
#include "store/time.hpp"

namespace vk::analytics {
namespace {

// Checks the figure helpers against literal documents and fixed instants, so no store or sign-in
// is involved. The two helpers here turn JSON and ISO text into values and dereference the parse
// result unchecked, so each literal handed to them must parse. The tests go from reading one
// field, through dates and windows, to percentages, money text and stock counts.
json::value doc(const char* text) { return *json::parse(text); }
std::int64_t at(const char* iso) { return *store::parse_iso_millis(iso); }

// The whole text has to be a number: one stray space, comma or currency sign gives 0, not the
// leading 12.5.
TEST(AnalyticsFigures, ReadNumberTakesNumbersAndWholeNumericTexts) {
  struct Case {
    const char* doc;
    double want;
  } cases[] = {
      {R"({"a":12})", 12.0},        {R"({"a":"12.5"})", 12.5},  {R"({"a":"-1e2"})", -100},
      {R"({"a":"12,5"})", 0},       {R"({"a":"$12.5"})", 0},    {R"({"a":" 12.5"})", 0},
      {R"({"a":"12.5 "})", 0},      {R"({"a":""})", 0},         {R"({"a":true})", 0},
      {R"({"a":null})", 0},         {R"({"a":[1]})", 0},        {R"({})", 0},
      {R"({"a":"Infinity"})", std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) EXPECT_EQ(read_number(doc(c.doc), "a"), c.want) << c.doc;
  // NaN equals nothing, itself included, so this case cannot sit in the table compared with
  // EXPECT_EQ.
  EXPECT_TRUE(std::isnan(read_number(doc(R"({"a":"NaN"})"), "a")));
  EXPECT_EQ(read_number(doc("[1]"), "a"), 0);
}

TEST(AnalyticsFigures, DatesStatusesAndNames) {
  // An unreadable completedAt does not end the search; the reading falls through to createdAt.
  EXPECT_EQ(doc_date_millis(doc(R"({"completedAt":"soon","createdAt":"2025-06-01T10:00:00.000Z"})")),
            at("2025-06-01T10:00:00"));
  EXPECT_EQ(doc_date_millis(doc(R"({"completedAt":5,"date":"2025-06-02T00:00:00Z"})")), at("2025-06-02T00:00:00"));
  EXPECT_EQ(doc_date_millis(doc(R"({"createdAt":"2025-06"})")), 0);
  EXPECT_TRUE(status_is(doc(R"({"status":"completed"})"), "completed"));
  EXPECT_FALSE(status_is(doc(R"({"status":"Completed"})"), "completed"));
  EXPECT_FALSE(status_is(doc(R"({"status":1})"), "completed"));
  EXPECT_TRUE(name_contains(doc(R"({"name":"Book INTERVIEW with Ana"})"), "interview"));
  EXPECT_FALSE(name_contains(doc(R"({"name":42})"), "interview"));
  // Case is ignored for plain letters, but Í does not count as i.
  EXPECT_FALSE(name_contains(doc(R"({"name":"ÍNTERVIEW"})"), "interview"));
}

TEST(AnalyticsFigures, WindowsAreWholeUtcDaysAndMonths) {
  Span june = this_month_span(at("2025-06-15T12:00:00"));
  EXPECT_EQ(june.first, at("2025-06-01T00:00:00"));
  // A span's last is inclusive, the millisecond before the next month begins.
  EXPECT_EQ(june.last, at("2025-07-01T00:00:00") - 1);
  EXPECT_EQ(this_month_span(at("2024-02-10T00:00:00")).last, at("2024-03-01T00:00:00") - 1);
  // Months count from 1, and December's end has to roll into the next year.
  EXPECT_EQ(month_bounds_millis(2025, 12).last, at("2026-01-01T00:00:00") - 1);
  // Adding 999 reaches 23:59:59.999, the day's final millisecond, which must still belong to the
  // 15th.
  Span today = today_span(at("2025-06-15T23:59:59") + 999);
  EXPECT_TRUE(today.holds(at("2025-06-15T00:00:00")));
  EXPECT_FALSE(today.holds(at("2025-06-16T00:00:00")));
}

TEST(AnalyticsFigures, ProgressAndWrittenForms) {
  // 1 of 200 is 0.5 percent and rounds up to 1; 250 of 200 would be 125 and is capped at 100.
  EXPECT_EQ(count_progress(1, 200), 1);
  EXPECT_EQ(count_progress(250, 200), 100);
  EXPECT_EQ(count_progress(0, 30), 0);
  EXPECT_EQ(amount_progress(-500, 50'000), 0);
  EXPECT_EQ(amount_progress(5, 1'000), 1);
  EXPECT_EQ(amount_progress(std::nan(""), 1'000), 0);
  EXPECT_EQ(amount_progress(std::numeric_limits<double>::infinity(), 1'000), 100);
  EXPECT_EQ(count_text(0), "0");
  // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit: 0.12
  // down, 0.38 up.
  struct Case {
    double x;
    const char* want;
  } money[] = {{0, "0.00"},        {0.125, "0.12"},      {0.375, "0.38"},     {1234.5, "1234.50"},
               {-150, "-150.00"},  {24.99, "24.99"},     {1e21, "1000000000000000000000.00"},
               {std::nan(""), "NaN"}, {std::numeric_limits<double>::infinity(), "inf"},
               {-std::numeric_limits<double>::infinity(), "-inf"}};
  for (const auto& c : money) EXPECT_EQ(money_text(c.x), c.want) << c.x;
}

TEST(AnalyticsFigures, StockCountsByThreshold) {
  auto items = doc(R"([{"quantity":3,"reorderLevel":2},{"quantity":0},{},{"quantity":8,"reorderLevel":10},
                       {"quantity":8,"reorderLevel":7},{"quantity":"nan"},{"quantity":-2}])").get_array();
  StockCounts c = stock_counts(items);
  // Seven items but five flagged: 8 over a level of 7 and the quantity "nan" count as neither low
  // nor out.
  EXPECT_EQ(c.items, 7u);
  EXPECT_EQ(c.low, 2u);                     // 3 and 8 under 10
  EXPECT_EQ(c.out, 3u);                     // 0, absent, -2
  EXPECT_EQ(c.at_or_below_threshold, 5u);   // the low and the out ones
}

}  // namespace
}  // namespace vk::analytics
