// The compact writer against the pretty one (the state-machine writer every
// other form goes through) with its blanks taken out, and against texts it
// has always given, over awkward documents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/json.hpp"

namespace vk::json {
namespace {

// The text without the blanks outside strings.
std::string without_blanks(std::string_view text) {
  // The loop carries two flags between bytes. A backslash inside a string sets escaped for exactly
  // one byte, so in \\" the second backslash is used up by the flag and the quote then closes the
  // string, while in \" the quote is used up and the string goes on.
  std::string out;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == ' ' || c == '\n') {
      // Only the space and the newline are dropped. A tab or carriage return outside a string
      // would stay in the result and make the comparison fail.
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// Gives one document per number. The default branch answers 7 and every other number, so a new
// case also needs a higher kCases and its own text in TextsAsAlwaysWritten.
value awkward(int which) {
  const double inf = std::numeric_limits<double>::infinity();
  switch (which) {
    // Keys that separate byte order from other orders: the empty key comes first, B (0x42) before
    // a (0x61), and after the shared a come the space (0x20), b (0x62) and 0xC3. A comparison by
    // signed char would put the last one too early.
    case 0: return value{{"b", 1}, {"a", 2}, {"B", 3}, {"ab", 4}, {"a\xC3\xA9", 5}, {"", 6}, {"a ", 7}};
    // The explicit length of 60 counts the NUL and the x after it; without it the string would end
    // at the NUL.
    case 1: return value{{"text", std::string("quote \" backslash \\ slash / tab \t nl \n cr \r bs \b ff \f nul \0x", 60)},
                         {"controls", std::string("\x01\x1f\x7f", 3)}};
    case 2: return value{{"unicode", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xE2\x80\xA8"},
                         {"long plain run", std::string(100, 'x') + "\"" + std::string(9, 'y')}};
    // The third number is above the signed range, so it comes out right only if it is kept as
    // unsigned.
    case 3: return value{{"max", std::numeric_limits<std::int64_t>::max()},
                         {"min", std::numeric_limits<std::int64_t>::min()},
                         {"umax", std::numeric_limits<std::uint64_t>::max()},
                         {"neg", -1}, {"zero", 0}};
    case 4: return value{{"d", array{1e21, 5e-324, -0.0, 0.0, 1.0, 0.1, 1e16, 1e-5, 1e-6, 123456789.125, -2.5e-300}},
                         {"nonfinite", array{inf, -inf, std::nan("")}}};
    case 5: return value{{"o", object{}}, {"a", array{}}, {"n", array{array{}, object{}, array{object{}}}},
                         {"deep", object{{"z", object{{"y", array{nullptr, true, false}}}}}}};
    case 6: {
      object wide;  // more keys than are sorted on the stack
      // i runs from 39 down to 0, and since 7 and 40 share no factor, i * 7 % 40 gives each of the
      // 40 numbers once, out of order: i = 39 gives 273 % 40 = 33, so k33 holds 39 and is inserted
      // first.
      for (int i = 40; i-- > 0;) wide["k" + std::to_string(i * 7 % 40)] = i;
      // Sorts between k1 and k10, because the space (0x20) is below the digit 0 (0x30).
      wide["k1 "] = "looks like k1";
      wide["K1"] = "upper";
      return value{{"wide", wide}, {"list", array{wide, 1, "s"}}};
    }
    default: return array{"top", 1, 2.5, nullptr};
  }
}

constexpr int kCases = 8;

TEST(WriterCompare, CompactIsThePrettyFormWithoutBlanks) {
  for (int i = 0; i < kCases; ++i) {
    const value v = awkward(i);
    EXPECT_EQ(to_text(v), without_blanks(to_pretty(v))) << i;
    // The same text through the object and array overloads and a writer.
    if (v.is_object()) EXPECT_EQ(to_text(v.get_object()), to_text(v)) << i;
    if (v.is_array()) EXPECT_EQ(to_text(v.get_array()), to_text(v)) << i;
    // The same value twice in a row checks that the writer puts the comma between elements and is
    // ready for another value after a nested one has closed.
    EXPECT_EQ(Writer().begin_array().value(v).value(v).end_array().text(), "[" + to_text(v) + "," + to_text(v) + "]")
        << i;
  }
}

// Fixed texts catch a change that alters the compact and the pretty form alike, which the
// comparison of the two would let pass.
TEST(WriterCompare, TextsAsAlwaysWritten) {
  // The position in the list is the number passed to awkward. A text too many does not compile,
  // but one too few leaves a null pointer at the end.
  const char* expected[kCases] = {
      "{\"\":6,\"B\":3,\"a\":2,\"a \":7,\"ab\":4,\"a\303\251\":5,\"b\":1}",
      "{\"controls\":\"\\u0001\\u001f\177\",\"text\":\"quote \\\" backslash \\\\ slash / tab \\t nl \\n cr \\r bs \\b ff \\f nul \\u0000x\"}",
      "{\"long plain run\":\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\\\"yyyyyyyyy\",\"unicode\":\"caf\303\251 \342\202\254 \360\237\230\200 \342\200\250\"}",
      "{\"max\":9223372036854775807,\"min\":-9223372036854775808,\"neg\":-1,\"umax\":18446744073709551615,\"zero\":0}",
      "{\"d\":[1e21,5e-324,-0.0,0.0,1.0,0.1,1e16,0.00001,1e-6,123456789.125,-2.5e-300],\"nonfinite\":[null,null,null]}",
      "{\"a\":[],\"deep\":{\"z\":{\"y\":[null,true,false]}},\"n\":[[],{},[{}]],\"o\":{}}",
      "{\"list\":[{\"K1\":\"upper\",\"k0\":0,\"k1\":23,\"k1 \":\"looks like k1\",\"k10\":30,\"k11\":13,\"k12\":36,\"k13\":19,\"k14\":2,\"k15\":25,\"k16\":8,\"k17\":31,\"k18\":14,\"k19\":37,\"k2\":6,\"k20\":20,\"k21\":3,\"k22\":26,\"k23\":9,\"k24\":32,\"k25\":15,\"k26\":38,\"k27\":21,\"k28\":4,\"k29\":27,\"k3\":29,\"k30\":10,\"k31\":33,\"k32\":16,\"k33\":39,\"k34\":22,\"k35\":5,\"k36\":28,\"k37\":11,\"k38\":34,\"k39\":17,\"k4\":12,\"k5\":35,\"k6\":18,\"k7\":1,\"k8\":24,\"k9\":7},1,\"s\"],\"wide\":{\"K1\":\"upper\",\"k0\":0,\"k1\":23,\"k1 \":\"looks like k1\",\"k10\":30,\"k11\":13,\"k12\":36,\"k13\":19,\"k14\":2,\"k15\":25,\"k16\":8,\"k17\":31,\"k18\":14,\"k19\":37,\"k2\":6,\"k20\":20,\"k21\":3,\"k22\":26,\"k23\":9,\"k24\":32,\"k25\":15,\"k26\":38,\"k27\":21,\"k28\":4,\"k29\":27,\"k3\":29,\"k30\":10,\"k31\":33,\"k32\":16,\"k33\":39,\"k34\":22,\"k35\":5,\"k36\":28,\"k37\":11,\"k38\":34,\"k39\":17,\"k4\":12,\"k5\":35,\"k6\":18,\"k7\":1,\"k8\":24,\"k9\":7}}",
      "[\"top\",1,2.5,null]",
  };
  for (int i = 0; i < kCases; ++i) EXPECT_EQ(to_text(awkward(i)), expected[i]) << i;
}

TEST(WriterCompare, PiecesMakeTheWholeText) {
  // Documents of changing shapes at several depths (the same keys in another
  // order, other keys of the same count, nesting deeper than the shapes
  // kept, objects too wide for them), a string longer than a piece: the
  // pieces joined are the text, in the byte order of the pretty writer.
  array docs;
  for (int i = 0; i < 1500; ++i) {
    // An object keeps the order of insertion, so the same three keys arrive as qty, item, at for i
    // = 1 and as at, qty, item for i = 3, and both must be written as at, item, qty.
    object line = i % 3 ? object{{"qty", i}, {"item", "x"}, {"at", 1.5}} : object{{"at", 1.5}, {"qty", i}, {"item", "y"}};
    if (i % 7 == 0) line = object{{"zz", 1}, {"aa", 2}, {"mm", 3}};
    object deep{{"z", object{{"y", object{{"x", object{{"w", object{{"v", i}, {"b", line}}}}}}}}}};
    object doc{{"orgId", "o"}, {"_id", std::to_string(i)}, {"lines", array{line, line}}, {"deep", deep}};
    if (i % 5 == 0) doc = object{{"_id", std::to_string(i)}, {"orgId", "o"}, {"deep", deep}, {"lines", array{}}};
    // Has to follow the replacement above: for i = 55 both conditions hold, and in the other order
    // the new document would discard the wide member.
    if (i % 11 == 0) doc["wide"] = awkward(6);
    docs.push_back(std::move(doc));
  }
  // The quote and the newline sit behind the long run, so escaping must still work after 150,000
  // plain bytes.
  docs.push_back(object{{"long", std::string(150'000, 'q') + "\"\n"}});
  std::string joined;
  std::size_t pieces = 0;
  write_text(docs, [&](std::string_view piece) {
    joined += piece;
    ++pieces;
  });
  // Shows that the text really was split; with a single piece the joined text would prove nothing
  // about the seams.
  EXPECT_GT(pieces, 2u);
  EXPECT_EQ(joined, to_text(docs));
  EXPECT_EQ(joined, without_blanks(to_pretty(value(docs))));
  std::string none = "unchanged";
  // The callback assigns instead of appending, so the check holds only if it is called for an
  // empty array too and its last piece is the whole text.
  write_text(array{}, [&](std::string_view piece) { none = piece; });
  EXPECT_EQ(none, "[]");
}

}  // namespace
}  // namespace vk::json
