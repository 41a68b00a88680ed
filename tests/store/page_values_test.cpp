/*
 * Checks the conversions that turn a JSON value into the number, text or moment a script in the
 * page would get from it. Most tests are tables of JSON source and expected result: each source is
 * parsed into a local value and its address is passed on. A null pointer stands for an absent
 * member and must be accepted too.
 */
#include <gtest/gtest.h>

#include "store/page_values.hpp"

namespace vk::store {
namespace {

json::value parse(const char* text) { return json::parse(text).value(); }

TEST(PageValues, NumbersAsThePageReadsThem) {
  // The page's numOf: a finite number, or a text Number() reads as one.
  const std::pair<const char*, double> cases[] = {
      {"12", 12},          {"-1.5", -1.5},       {"\"12\"", 12},    {"\" 1.5\\n\"", 1.5}, {"\"1e3\"", 1000},
      {"\"+.5\"", 0.5},    {"\"0x1f\"", 31},     {"\"0b101\"", 5},  {"\"-0x1f\"", 0},     {"\"12abc\"", 0},
      {"\"\"", 0},         {"\"  \"", 0},        {"\"Infinity\"", 0}, {"\"1e999\"", 0},  {"true", 0},
      {"null", 0},         {"[5]", 0},           {"{}", 0},         {"18446744073709551615", 18446744073709551615.0},
      // The script engine's blanks: the byte order mark is one, U+0085 is not.
      {"\"\ufeff4\u3000\"", 4}, {"\"\u00854\"", 0},  {"\"4\u0085\"", 0},
  };
  for (const auto& [text, want] : cases) {
    const json::value v = parse(text);
    EXPECT_EQ(page_number(&v), want) << text;
  }
  EXPECT_EQ(page_number(nullptr), 0);
}

TEST(PageValues, TextAsThePageWritesIt) {
  // The page's asText: String(v) for anything but a text, empty for null.
  const std::pair<const char*, const char*> cases[] = {
      {"\"2026-01\"", "2026-01"}, {"null", ""},          {"202601", "202601"},   {"1.5", "1.5"},
      {"2.0", "2"},               {"-0.0", "0"},         {"1e21", "1e+21"},      {"1e20", "100000000000000000000"},
      {"1.5e-7", "1.5e-7"},       {"0.000001", "0.000001"}, {"0.1", "0.1"},      {"123.456", "123.456"},
      {"true", "true"},           {"[1,null,\"a\"]", "1,,a"}, {"{\"a\":1}", "[object Object]"},
  };
  for (const auto& [text, want] : cases) {
    const json::value v = parse(text);
    EXPECT_EQ(page_text(&v), want) << text;
  }
  EXPECT_EQ(page_text(nullptr), "");
}

TEST(PageValues, MomentsOfTextsAndNumbers) {
  // Moments are milliseconds since 1970 in UTC, and a date alone means its midnight. Fractions are
  // cut towards zero, so -1.9 gives -1. 8.64e15 is the last moment accepted; beyond it there is
  // none.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"\"2026-03-01T00:00:00Z\"", 1'772'323'200'000}, {"\"2026-03-01\"", 1'772'323'200'000},
      {"\"not a time\"", std::nullopt},               {"1772323200000", 1'772'323'200'000},
      {"1.9", 1},                                     {"-1.9", -1},
      {"8.64e15", 8'640'000'000'000'000},             {"8.7e15", std::nullopt},
      {"true", std::nullopt},                         {"null", std::nullopt},
  };
  for (const auto& [text, want] : cases) {
    const json::value v = parse(text);
    EXPECT_EQ(page_moment(&v), want) << text;
  }
}

TEST(PageValues, FirstSetPassesOverAbsentAndNull) {
  const json::value doc = parse(R"({"a":null,"b":0,"c":"x"})");
  // Pointers are compared, so the result must be the member inside doc and not a copy. The 0 in
  // "b" counts as set; only null and absence are passed over.
  EXPECT_EQ(first_set(doc, "a", "b"), json::find(doc, "b"));
  EXPECT_EQ(first_set(doc, "c", "b"), json::find(doc, "c"));
  EXPECT_EQ(first_set(doc, "z", "a"), nullptr);
}

}  // namespace
}  // namespace vk::store
