/*
 * Runs one table of texts through the number reader twice, once with the words for infinity and
 * not-a-number allowed and once with them refused, and compares each outcome as a short text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/number_text.hpp"

namespace vk::number_text {
namespace {

// What each text reads as: "none" when it does not read, "nan" for not a
// number, else the value.
std::string read_as(std::string_view text, Words words) {
  auto v = read(text, words);
  if (!v) return "none";
  // Not-a-number is unequal even to itself, so it becomes a word before any comparison.
  if (std::isnan(*v)) return "nan";
  if (std::isinf(*v)) return *v > 0 ? "inf" : "-inf";
  char buf[64];
  // Seventeen significant digits tell any two different doubles apart, yet 0.01 still prints as
  // "0.01".
  std::snprintf(buf, sizeof buf, "%.17g", *v);
  return buf;
}

TEST(NumberText, OnlyTheListedFormsRead) {
  struct Case {
    const char* text;
    const char* with_words;
    const char* without_words;
  };
  const Case cases[] = {
      {"12", "12", "12"},
      {"-1.5", "-1.5", "-1.5"},
      {"+.5", "0.5", "0.5"},
      {"5.", "5", "5"},
      {"1e3", "1000", "1000"},
      {"1E-2", "0.01", "0.01"},
      {"1e400", "inf", "inf"},
      {"-1e400", "-inf", "-inf"},
      {"1e-400", "0", "0"},
      {"inf", "inf", "none"},
      {"-Infinity", "-inf", "none"},
      {"NaN", "nan", "none"},
      {"nan(1)", "none", "none"},
      {"nan()", "none", "none"},
      {"-nan(0x7ff)", "none", "none"},
      {"infin", "none", "none"},
      {"0x10", "none", "none"},
      {"1e", "none", "none"},
      {".", "none", "none"},
      {"", "none", "none"},
      {"+", "none", "none"},
      {"+-1", "none", "none"},
      {" 1", "none", "none"},
      {"1 ", "none", "none"},
      {"1,000", "none", "none"},
      {"$5", "none", "none"},
  };
  // Refusing words concerns the spelling, not the value: "1e400" overflows to infinity in both
  // columns, while "inf" reads only under Words::Read.
  for (const auto& c : cases) {
    EXPECT_EQ(read_as(c.text, Words::Read), c.with_words) << c.text;
    EXPECT_EQ(read_as(c.text, Words::Refused), c.without_words) << c.text;
  }
}

}  // namespace
}  // namespace vk::number_text
