#include <gtest/gtest.h>

#include <cstring>

#include "json/json.hpp"

namespace vk::json {
namespace {

TEST(Parse, OneValueWithJsonWhiteSpaceAround) {
  EXPECT_EQ(to_text(*parse(" \t\r\n[1]\n ")), "[1]");
  EXPECT_EQ(to_text(*parse("12")), "12");
  EXPECT_TRUE(parse("3.0")->is_double());
  EXPECT_TRUE(parse("1e0")->is_double());
  EXPECT_TRUE(parse("1")->is_int64());
  EXPECT_TRUE(parse("18446744073709551615")->is_uint64());
}

TEST(Parse, FaultsCarryTheirLineAndColumn) {
  const std::pair<const char*, const char*> cases[] = {
      {"[1] x", " at line 1 column 5"},
      {"[1,\n  x]", " at line 2 column 3"},
      {"[1,", " at line 1 column 3"},
      {"", " at line 1 column 0"},
      {"[1,]", " at line 1 column 4"},
      {"{\"a\":1 // c\n}", " at line 1 column 8"},
      {"\xEF\xBB\xBF[]", " at line 1 column 1"},
      {"[\"\xff\"]", " at line 1 column 3"},
      {"[1]\u00a0", " at line 1 column 4"},
  };
  for (auto [text, where] : cases) {
    auto r = parse(text);
    ASSERT_FALSE(r) << text;
    const std::string& e = r.error();
    EXPECT_TRUE(e.size() > std::string(where).size() && e.compare(e.size() - std::strlen(where), std::string::npos, where) == 0)
        << text << " -> " << e;
  }
}

TEST(Parse, NumbersTooLargeForADoubleAreRefused) {
  // Never kept as infinity, which would be written back as null.
  for (const char* text : {"1e400", "[1,-1e400]", "{\"a\":{\"b\":[2E+999]}}"}) {
    auto r = parse(text);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error().rfind("number out of range at line 1 column ", 0), 0u) << r.error();
  }
  EXPECT_FALSE(parse_strict_keys("[1e400]"));
  EXPECT_FALSE(parse_collection("[{\"n\":1e309}]"));
  // Underflow reads as zero, the largest double reads as itself.
  EXPECT_EQ(to_text(*parse("[1e-400,1.7976931348623157e308]")), "[0.0,1.7976931348623157e308]");
  EXPECT_EQ(to_text(*parse("[\"1e400\"]")), "[\"1e400\"]");
}

TEST(Parse, DeepNestingWithinTheLimit) {
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse(nested(100)));
  EXPECT_TRUE(parse(nested(kMaxDepth)));
  EXPECT_FALSE(parse(nested(kMaxDepth + 1)));
  // A collection holds any value a caller could send.
  EXPECT_TRUE(parse_collection(nested(kMaxDepth + 1)));
}

TEST(Parse, DuplicateKeys) {
  // The ordinary parse keeps the last of the duplicates.
  EXPECT_EQ(to_text(*parse(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");
  EXPECT_TRUE(parse_strict_keys(R"([{"a":1},{"a":2,"b":{"a":3}}])"));
  auto top = parse_strict_keys(R"({"a":1,"a":2})");
  ASSERT_FALSE(top);
  EXPECT_EQ(top.error(), "duplicate field `a` at line 1 column 10");
  auto deep = parse_strict_keys("[{\"id\":\"x\",\n \"m\":{\"k\":1,\"k\":2}}]");
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error(), "duplicate field `k` at line 2 column 15");
  // Escaped keys compare by their text.
  EXPECT_FALSE(parse_strict_keys(R"({"a":1,"\u0061":2})"));
  // Other faults are reported as by parse.
  EXPECT_EQ(parse_strict_keys("[1,").error(), parse("[1,").error());
}

TEST(Find, MembersByName) {
  value v = parse(R"({"s":"x","n":1})").value();
  EXPECT_EQ(*find(v, "n"), 1);
  EXPECT_FALSE(find(v, "missing"));
  EXPECT_EQ(*find_string(v, "s"), "x");
  EXPECT_FALSE(find_string(v, "n"));
  EXPECT_FALSE(find(value(array{}), "s"));
}

}  // namespace
}  // namespace vk::json
