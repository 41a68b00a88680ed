/*
 * Checks the UTF-8 text helpers and the types that carry a value or an error. The text tests cover
 * trimming, validation with the exact fault message, lower-casing and the replacement of broken
 * bytes. The last test covers success and failure of Result and Status, which share the same err()
 * maker.
 */
#include <gtest/gtest.h>

#include "core/result.hpp"
#include "core/unicode.hpp"

namespace vk {
namespace {

TEST(Unicode, TrimCutsEveryWhiteSpaceCharacter) {
  // Only the two ends are cut, so the blank between x and y stays.
  EXPECT_EQ(unicode::trim(" \t\n\v\f\r\u0085\u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000x y\u3000 "), "x y");
  // Not white space: zero-width space, byte-order mark, Mongolian vowel separator.
  EXPECT_EQ(unicode::trim("\u200bx\ufeff"), "\u200bx\ufeff");
  EXPECT_EQ(unicode::trim("\u180ex"), "\u180ex");
  EXPECT_EQ(unicode::trim("   "), "");
  EXPECT_EQ(unicode::trim(""), "");
}

TEST(Unicode, Utf8Check) {
  // The byte count in a message is the length of the sequence that was still good before it broke:
  // E2 82 28 gives 2, E2 28 gives 1. A surrogate (ED A0), an overlong form (C0 80) and a value
  // past U+10FFFF (F4 90) break at once, so they give 1. Text that ends inside a character is
  // "incomplete" instead.
  const std::pair<std::string, const char*> cases[] = {
      {"plain", nullptr},
      {std::string("a\0b", 3), nullptr},
      {"\xF0\x9F\x98\x80", nullptr},
      {"ab\xff", "invalid utf-8 sequence of 1 bytes from index 2"},
      {"\xC3(", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xE2\x28\xA1", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xE2\x82\x28", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"x\xF0\x9F\x98\x28", "invalid utf-8 sequence of 3 bytes from index 1"},
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xC0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"ok\xE2\x82", "incomplete utf-8 byte sequence from index 2"},
      {"\xC3", "incomplete utf-8 byte sequence from index 0"},
  };
  for (const auto& [text, message] : cases) {
    auto e = unicode::utf8_error(text);
    if (!message) {
      EXPECT_FALSE(e) << *e;
      EXPECT_TRUE(unicode::is_valid_utf8(text));
    } else {
      ASSERT_TRUE(e) << text;
      EXPECT_EQ(*e, message);
      EXPECT_FALSE(unicode::is_valid_utf8(text));
    }
  }
}

TEST(Unicode, Utf8CheckFindsFaultsInLongText) {
  for (std::size_t at = 0; at < 40; ++at) {
    std::string text(40, 'a');
    text[at] = '\xff';
    EXPECT_EQ(unicode::utf8_error(text), "invalid utf-8 sequence of 1 bytes from index " + std::to_string(at));
    std::string good(40, 'a');
    // Two bytes replace one, so the text grows to 41 bytes and the character starts at each offset
    // in turn.
    good.replace(at, 1, "\xC3\xA9");
    EXPECT_FALSE(unicode::utf8_error(good)) << at;
  }
}

TEST(Unicode, LowerCasingAndLossyText) {
  // The dotted capital İ becomes two code points, i and a combining dot, so the result can be
  // longer than the input.
  EXPECT_EQ(unicode::to_lower("ÄBC Straße İ"), "äbc straße i̇");
  EXPECT_EQ(unicode::to_lower(std::string("A\0B", 3)), std::string("a\0b", 3));
  // A capital sigma becomes the final sigma only at the end of a word that
  // has a cased letter before it.
  const std::pair<const char*, const char*> sigmas[] = {
      {"ΟΔΟΣ ΑΘΗΝΩΝ", "οδος αθηνων"}, {"ΑΣ.", "ας."},   {"ΑΣ", "ας"},     {"Σ", "σ"},
      {"1Σ", "1σ"},                   {"ΣΑΣ", "σας"},   {"ΑΣ'Α", "ασ'α"}, {"ΑΣ'", "ας'"},
  };
  // An apostrophe does not end the word by itself: in ΑΣ'Α a letter follows it and the sigma stays
  // σ, in ΑΣ' none does and it becomes ς.
  for (const auto& [upper, lower] : sigmas) EXPECT_EQ(unicode::to_lower(upper), lower) << upper;
  // Title-case letters and letters outside Latin and Greek; no locale enters.
  EXPECT_EQ(unicode::to_lower("ǅ ДЖ Ǆ ÀÉÎ Ɜ 𐐀"), "ǆ дж ǆ àéî ɜ 𐐨");
  EXPECT_EQ(unicode::to_lower("DIŞ İŞ"), "diş i̇ş");
  EXPECT_EQ(unicode::ascii_lower("ÄBC"), "Äbc");
  // The literal is split so that b and c are not read as further hex digits. A cut-off E2 82
  // becomes one replacement character, not two.
  EXPECT_EQ(unicode::lossy("a\xff" "b\xE2\x82" "c\xE2\x82"), "a\uFFFDb\uFFFDc\uFFFD");
  EXPECT_EQ(unicode::lossy(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Result, ValueOrError) {
  Result<int> good = 5;
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 5);
  Result<int> bad = err("nope");
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error(), "nope");
  Status fine;
  EXPECT_TRUE(fine);
  Status failed = err("x");
  EXPECT_EQ(std::move(failed).take_error().text, "x");
}

}  // namespace
}  // namespace vk
