/*
 * Checks the exact JSON text given for single numbers and strings, for whole values and for text
 * built call by call. Values written through to_text and to_pretty have their object keys in byte
 * order at every depth, while the record functions keep the insertion order of the outer object
 * and Writer keeps the order of its calls. Doubles follow one layout wherever they appear, and
 * those without a JSON form become null. The last test sends text through the parser and back,
 * which ties the writer's number and escape forms to what the parser reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "json/json.hpp"

namespace vk::json {
namespace {

TEST(NumberText, ShortestRoundTripLayout) {
  // Each double gets the fewest digits that read back as the same value, so 0.1 + 0.2 needs all
  // 17. Whole values keep a .0 that marks them as doubles, and the exponent form starts at 1e16
  // upwards and below 1e-5: 1e15 is written out, 1e16 is not.
  const std::pair<double, const char*> cases[] = {
      {1.0, "1.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {2.5, "2.5"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {100.0, "100.0"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1.5e16, "1.5e16"},
      {1e21, "1e21"},
      {123456789012345680.0, "1.2345678901234568e17"},
      {1e-5, "0.00001"},
      {1.5e-5, "0.000015"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {12345.678, "12345.678"},
  };
  for (auto [d, text] : cases) EXPECT_EQ(number_text(d), text) << text;
  // JSON has no form for infinities or NaN, so null keeps the document parseable.
  EXPECT_EQ(number_text(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(number_text(-std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(number_text(std::nan("")), "null");
}

TEST(Writer, GenericObjectsSortKeysByBytes) {
  object o;
  o["name"] = "n";
  o["_id"] = "i";
  o["createdAt"] = "c";
  o["Zeta"] = 1;
  o["\xc3\xa9"] = 2;  // é sorts after every ASCII key
  o["nested"] = object{{"b", 1}, {"a", array{object{{"y", 1}, {"x", 2}}}}};
  EXPECT_EQ(to_text(o), R"({"Zeta":1,"_id":"i","createdAt":"c","name":"n","nested":{"a":[{"x":2,"y":1}],"b":1},"é":2})");
}

TEST(Writer, RecordsKeepDeclaredOrder) {
  object r;
  r["success"] = true;
  // The nested object goes in as z, a and comes out as a, z: only the outermost level of a record
  // keeps its order.
  r["data"] = object{{"z", 1}, {"a", 2}};
  EXPECT_EQ(record_text(r), R"({"success":true,"data":{"a":2,"z":1}})");
  Writer w;
  w.begin_object().key("ok").boolean(true).key("version").string("0.1.0").key("n").uinteger(18446744073709551615u);
  // The raw text goes in as it stands, without quotes or escapes, so the caller has to pass
  // something that is already JSON.
  w.key("i").integer(INT64_MIN).key("d").number(1.0).key("raw").raw("[1]").key("nil").null().end_object();
  EXPECT_EQ(w.text(), R"({"ok":true,"version":"0.1.0","n":18446744073709551615,"i":-9223372036854775808,"d":1.0,"raw":[1],"nil":null})");
}

TEST(Writer, ValuesAndEscapes) {
  EXPECT_EQ(to_text(value(nullptr)), "null");
  EXPECT_EQ(to_text(value(5)), "5");
  EXPECT_EQ(to_text(value(-5)), "-5");
  EXPECT_EQ(to_text(value(2.0)), "2.0");
  EXPECT_EQ(to_text(value(std::numeric_limits<double>::infinity())), "null");
  EXPECT_EQ(to_text(array{}), "[]");
  EXPECT_EQ(to_text(object{}), "{}");
  EXPECT_EQ(quote(std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\0é", 17)),
            std::string("\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f\\u0000é\""));
  EXPECT_EQ(to_text(object{{"a\"b", "x"}}), R"({"a\"b":"x"})");
}

// Long strings are scanned in blocks: every byte at every offset is escaped
// as a byte-by-byte reference would.
TEST(Writer, EscapesEveryByteAtEveryOffset) {
  auto reference = [](std::string_view s) {
    std::string out = "\"";
    // Reading the bytes as unsigned matters: as signed chars, those from 0x80 up would be
    // negative, pass the test for below 0x20 and index outside the hex digits.
    for (unsigned char c : s) {
      static const char* hex = "0123456789abcdef";
      if (c == '"') out += "\\\"";
      else if (c == '\\') out += "\\\\";
      else if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else if (c == '\t') out += "\\t";
      else if (c == '\b') out += "\\b";
      else if (c == '\f') out += "\\f";
      else if (c < 0x20) out += std::string("\\u00") + hex[c >> 4] + hex[c & 15];
      else out.push_back(static_cast<char>(c));
    }
    return out + "\"";
  };
  // The offsets lie at and around 8 and 16, where a block would begin or end, plus the first and
  // the last byte of the 21. Bytes from 0x80 up stand alone here, so they are not valid UTF-8 and
  // must still pass through unchanged.
  for (int c = 0; c < 256; ++c)
    for (std::size_t at : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 20u}) {
      std::string s(21, 'a');
      s[at] = static_cast<char>(c);
      ASSERT_EQ(quote(s), reference(s)) << c << " at " << at;
    }
}

TEST(Writer, PrettyTwoSpaceIndent) {
  EXPECT_EQ(to_pretty(object{{"a", 1}}), "{\n  \"a\": 1\n}");
  EXPECT_EQ(to_pretty(object{}), "{}");
  EXPECT_EQ(to_pretty(array{}), "[]");
  value v = parse(R"({"b":[1,{"c":[]},{}],"a":{"x":null}})").value();
  // Empty arrays and objects stay closed on one line at any depth, and the a member moves ahead of
  // b although it was parsed second.
  EXPECT_EQ(to_pretty(v),
            "{\n  \"a\": {\n    \"x\": null\n  },\n  \"b\": [\n    1,\n    {\n      \"c\": []\n    },\n    {}\n  ]\n}");
  object session;
  session["userId"] = "u";
  session["email"] = "e";
  session["timestamp"] = 5;
  EXPECT_EQ(record_pretty(session), "{\n  \"userId\": \"u\",\n  \"email\": \"e\",\n  \"timestamp\": 5\n}");
}

TEST(Writer, TextRoundTripsThroughTheParser) {
  // The keys are already sorted and the numbers already in the writer's form, so the output must
  // equal the input byte for byte. The large integer has to stay an integer on the way; as a
  // double it would come back with an exponent.
  const char* text = R"({"a":[1,-2,3.25,1e-7,true,false,null,"x\u0000y"],"b":{"c":18446744073709551615}})";
  value v = parse(text).value();
  EXPECT_EQ(to_text(parse(to_text(v)).value()), to_text(v));
  EXPECT_EQ(to_text(v), R"({"a":[1,-2,3.25,1e-7,true,false,null,"x\u0000y"],"b":{"c":18446744073709551615}})");
}

}  // namespace
}  // namespace vk::json
