/*
 * Pins down how numbers are read out of loosely typed documents and how money is rounded. The
 * readers differ in strictness: one takes JSON numbers only, one also takes numeric text including
 * infinity and NaN, and one takes text in plain decimal form only. Unreadable input gives 0 from
 * the converting functions and an empty optional from the parsing ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "accounting/values.hpp"

namespace vk::accounting {
namespace {

// A text other than the listed forms of a number reads as 0, never as NaN.
TEST(JsonAsF64, TextsOutsideTheListedFormsAreZero) {
  for (const char* text : {"nan(1)", "NaN(abc)", "-nan()", "infinite", "0x1p3", " 5", "5 ", "1.2.3"}) {
    json::value v(text);
    EXPECT_EQ(json_as_f64(&v), 0.0) << text;
    EXPECT_FALSE(parse_number_text(text)) << text;
  }
  json::value five("-5.5e1");
  EXPECT_EQ(json_as_f64(&five), -55.0);
}

TEST(RoundCents, HalvesAwayFromZeroOnTheDoubleValue) {
  // The outcome depends on the double after scaling by 100: 1.005 scales to just under 100.5 and
  // falls to 1.0, while 2.675 scales to exactly 267.5 and rises to 2.68. Comparison treats -0.0
  // and 0.0 as equal, so the sign of zero is not checked.
  struct Case {
    double in, out;
  } cases[] = {{0.125, 0.13}, {-0.125, -0.13}, {1.005, 1.0}, {100, 100}, {0.1 + 0.2, 0.3}, {-0.004, -0.0}, {2.675, 2.68}};
  for (const auto& c : cases) EXPECT_EQ(round_cents(c.in), c.out) << c.in;
}

TEST(NumericText, ReadsWholeDecimalNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"12.5", 12.5}, {"+3", 3.0},        {"-1e2", -100.0},    {".5", 0.5},        {"5.", 5.0},
               {"12,5", {}},   {" 1", {}},         {"1 ", {}},          {"", {}},           {"1e", {}},
               {"--1", {}},    {"+-1", {}},        {"0x10", {}},        {"abc", {}}};
  for (const auto& c : cases) EXPECT_EQ(parse_number_text(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(*parse_number_text("inf")));
  // NaN is unequal to itself, so it cannot stand in the table of expected values above.
  EXPECT_TRUE(std::isnan(*parse_number_text("NaN")));
}

TEST(DocumentValues, NumberOnlyAndNumberOrText) {
  json::value doc = json::parse(R"({"a":2,"b":2.5,"c":"3","d":true,"e":null,"t":"x"})").value();
  EXPECT_EQ(member_number(doc, "a"), 2.0);
  EXPECT_EQ(member_number(doc, "b"), 2.5);
  EXPECT_EQ(member_number(doc, "c"), 0.0);
  EXPECT_EQ(member_number(doc, "missing"), 0.0);
  // The same member "3" read as 0 through member_number, because it is text.
  EXPECT_EQ(json_as_f64(json::find(doc, "c")), 3.0);
  EXPECT_EQ(json_as_f64(json::find(doc, "d")), 0.0);
  EXPECT_FALSE(number_or_numeric_text(json::find(doc, "e")));
  // The mirrors read decimal texts only: no infinity, no NaN.
  json::value odd = json::parse(R"({"i":"inf","n":"NaN","x":"-1.5e1","k":7})").value();
  EXPECT_FALSE(number_or_decimal_text(json::find(odd, "i")));
  EXPECT_FALSE(number_or_decimal_text(json::find(odd, "n")));
  EXPECT_EQ(decimal_as_f64(json::find(odd, "x")), -15.0);
  EXPECT_EQ(decimal_as_f64(json::find(odd, "k")), 7.0);
  EXPECT_EQ(decimal_as_f64(json::find(odd, "i")), 0.0);
  EXPECT_EQ(text_member(doc, "t"), "x");
  EXPECT_FALSE(text_member(doc, "a"));
}

}  // namespace
}  // namespace vk::accounting
