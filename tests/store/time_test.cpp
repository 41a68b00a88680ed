/*
 * Pins down how times become text, how text is read back, which fields count as impossible, and
 * the form of record ids. The text carries whole seconds, so expected values are cut to the
 * second, toward zero, before they are compared. Reading is lenient and carries a field that is
 * out of range into the next larger one; has_impossible_time_fields and parse_time_bound are the
 * strict side that turns such text into an error.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "store/crypto.hpp"
#include "store/time.hpp"

namespace vk::store {
namespace {

TEST(TimeText, FromMillis) {
  // Milliseconds are dropped toward zero: -999 still gives 1970, while -1000 gives the second
  // before it. A negative year spends one of its four columns on the sign, and year 10000 takes
  // five.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1'700'000'000'123, "2023-11-14T22:13:20.000Z"},
      {951'782'400'000, "2000-02-29T00:00:00.000Z"},
      {-1, "1970-01-01T00:00:00.000Z"},
      {-999, "1970-01-01T00:00:00.000Z"},
      {-1000, "1969-12-31T23:59:59.000Z"},
      {-86'400'001, "1969-12-31T00:00:00.000Z"},
      {253'402'300'800'000, "10000-01-01T00:00:00.000Z"},
      {253'402'300'799'000, "9999-12-31T23:59:59.000Z"},
      {-62'167'219'201'000, "-001-12-31T23:59:59.000Z"},
      {-62'167'219'200'000, "0000-01-01T00:00:00.000Z"},
      {-62'009'366'400'000, "0005-01-01T00:00:00.000Z"},
  };
  for (auto [ms, text] : cases) EXPECT_EQ(iso_from_millis(ms), text) << ms;
  // The extremes of the range do not overflow.
  EXPECT_FALSE(iso_from_millis(INT64_MIN).empty());
  EXPECT_FALSE(iso_from_millis(INT64_MAX).empty());
}

TEST(TimeText, Parse) {
  // Fields are read by column and separators are not compared, so "x", "h" and "m" pass, but a
  // two-byte separator shifts the month off its columns. Fraction and offset are ignored. Month 13
  // of 2024 becomes January 2025, day 0 the last of December 2023, and hour -1 is 23:00 the day
  // before. Text under 19 characters gives nullopt.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"1970-01-01T00:00:00.000Z", 0},
      {"1970-01-01T00:00:0", std::nullopt},
      {"2024-02-29 12:34:56", 1'709'210'096'000},
      {"2024/02/29x12h34m56", 1'709'210'096'000},
      {"2024-02-29T12:34:56+05:00", 1'709'210'096'000},
      {"2024-02-29T12:34:56.999Z", 1'709'210'096'000},
      {"2024-13-01T00:00:00", 1'735'689'600'000},
      {"2024-01-00T00:00:00", 1'703'980'800'000},
      {"2024-01-01T24:00:00", 1'704'153'600'000},
      {"2024-01-01T-1:00:00", 1'704'063'600'000},
      {"2024-01-01T00:00:60", 1'704'067'260'000},
      {"0000-01-01T00:00:00", -62'167'219'200'000},
      {"0000-02-29T00:00:00", -62'162'121'600'000},
      {"+024-01-01T00:00:00", -61'409'836'800'000},
      {"-001-12-31T23:59:59", -62'167'219'201'000},
      {"2024-1-01T00:00:00Z", std::nullopt},
      {"20a4-01-01T00:00:00", std::nullopt},
      {"2024\xC3\xA9""01-01T00:00:00", std::nullopt},
      {"2024-01-01T 1:00:00", std::nullopt},
      {"2024-01-01T+-:00:00", std::nullopt},
      {"2024-01-01T-:00:000", std::nullopt},
      {"2024-03-05", std::nullopt},
      {"", std::nullopt},
  };
  for (auto [text, want] : cases) EXPECT_EQ(parse_iso_millis(text), want) << text;
}

TEST(TimeText, ImpossibleFieldsAreRefusedAsABound) {
  struct Case {
    const char* text;
    bool impossible;
  };
  // The day is checked against its month and year: 29 February passes in 2000 and in year 0, but
  // not in 1900 or 2023.
  const Case cases[] = {
      {"2025-13-45T99:99:99", true}, {"2024-13-01T00:00:00", true}, {"2024-01-00T00:00:00", true},
      {"2024-01-01T24:00:00", true}, {"2024-01-01T-1:00:00", true}, {"2024-01-01T00:60:00", true},
      {"2024-01-01T00:00:60", true}, {"2023-02-29T00:00:00", true}, {"1900-02-29T00:00:00", true},
      {"2024-04-31T00:00:00Z", true}, {"2024-02-29T23:59:59.999Z", false}, {"2000-02-29T00:00:00", false},
      {"0000-02-29T00:00:00", false}, {"2024-12-31T00:00:00+05:00", false}, {"1970-01-01T00:00:00", false},
      {"2024-1-01T00:00:00Z", false}, {"2024-01-01", false}, {"", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(has_impossible_time_fields(c.text), c.impossible) << c.text;
    // There are three outcomes: an error for impossible fields, an empty optional inside a good
    // result for unreadable text such as "2024-01-01", and otherwise the parsed milliseconds.
    auto bound = parse_time_bound(c.text);
    if (c.impossible) {
      EXPECT_EQ(bound ? "" : bound.error(), "Invalid date") << c.text;
    } else {
      ASSERT_TRUE(bound) << c.text;
      EXPECT_EQ(*bound, parse_iso_millis(c.text)) << c.text;
    }
  }
}

TEST(TimeText, RoundTripsFromYearZeroToYear9999) {
  const std::int64_t lo = -62'167'219'200'000, hi = 253'402'300'799'999;
  const std::int64_t step = 7'777'777'777'777;  // about 246 years, odd milliseconds
  // Each step is 7'801'181'321 ms, about 90 days, so some 40,000 instants are tried at varying
  // times of day.
  for (std::int64_t x = lo; x <= hi; x += step / 997) {
    auto back = parse_iso_millis(iso_from_millis(x));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, x / 1000 * 1000) << x;
  }
}

TEST(TimeText, DaysFromCivil) {
  EXPECT_EQ(days_from_civil(1970, 1, 1), 719468);
  EXPECT_EQ(days_from_civil(0, 3, 1), 0);
  // Day 0 is 1 March of year 0, a leap year: its January and February take 60 days, which puts the
  // eve of that year at -61.
  EXPECT_EQ(days_from_civil(-1, 12, 31), -61);
  // Any input is defined, however large.
  (void)days_from_civil(INT64_MAX, INT64_MAX, INT64_MAX);
  (void)days_from_civil(INT64_MIN, INT64_MIN, INT64_MIN);
}

TEST(TimeText, NowIsCurrentTimeText) {
  const std::int64_t before = now_millis();
  const std::string text = now_iso();
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z)"))) << text;
  // The clock is read before the text is made, and cut to the second because the text has no finer
  // part.
  EXPECT_GE(*parse_iso_millis(text), before / 1000 * 1000);
  EXPECT_GT(before, 1'700'000'000'000);
}

TEST(RecordIds, HexAndObjectIds) {
  // The length is given because the bytes start with a zero, which would otherwise end the string
  // at once.
  EXPECT_EQ(hex_encode(std::string("\x00\x0f\x10\xff", 4)), "000f10ff");
  EXPECT_EQ(hex_encode(""), "");
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string id = new_object_id();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{24}"))) << id;
    // The set drops duplicates, so a repeated id shows up as a size below 100.
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace vk::store
