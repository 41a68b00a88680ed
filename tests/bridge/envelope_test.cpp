// The reply envelope and the texts of the values replies carry.
#include <gtest/gtest.h>

#include "bridge/reply.hpp"
#include "json/record_reader.hpp"

namespace vk::bridge {
namespace {

// Checks the exact text of serialized replies and of the descriptions that refusals give for JSON
// values. Replies are built with the ApiResponse factories and turned into text by
// write_api_response, and data_value reads the payload back as JSON. The last test parses small
// JSON texts and passes them to json::describe. Comparisons are on whole strings, so a change in
// key order, number format or escaping fails here.
TEST(Envelope, FieldsInOrderAndLeftOutWhenAbsent) {
  std::string t = write_api_response(ApiResponse::ok(json::value(true)));
  EXPECT_EQ(t, R"({"success":true,"data":true})");
  EXPECT_EQ(t.size(), 28u);
  EXPECT_EQ(write_api_response(ApiResponse::ok_null()), R"({"success":true,"data":null})");
  EXPECT_EQ(write_api_response(ApiResponse::ok_empty()), R"({"success":true})");
  EXPECT_EQ(write_api_response(ApiResponse::fail("Not signed in")), R"({"success":false,"error":"Not signed in"})");
  // The data member holds text that is already JSON, so "[]" comes out as an array and not as a
  // quoted string, while the error text is quoted and escaped.
  EXPECT_EQ(write_api_response(ApiResponse{false, std::string("[]"), std::string("e")}),
            R"({"success":false,"data":[],"error":"e"})");
  EXPECT_EQ(write_api_response(ApiResponse::ok_text(R"({"created":1,"updated":0})")),
            R"({"success":true,"data":{"created":1,"updated":0}})");
}

TEST(Envelope, DocumentsAreWrittenWithSortedKeysAndEscapes) {
  // The keys are inserted out of order on purpose. The output sorts them by character code, which
  // puts _id first because the underscore comes before the lowercase letters.
  json::object doc;
  doc["name"] = "a \"quoted\" \\ \x01 text\n";
  doc["_id"] = "abc";
  doc["createdAt"] = "2024-01-01T00:00:00.000Z";
  doc["amount"] = 12.0;
  doc["ratio"] = 0.1;
  std::string t = write_api_response(ApiResponse::ok(json::value(json::array{doc})));
  EXPECT_EQ(t,
            R"({"success":true,"data":[{"_id":"abc","amount":12.0,"createdAt":"2024-01-01T00:00:00.000Z",)"
            R"("name":"a \"quoted\" \\ \u0001 text\n","ratio":0.1}]})");
  EXPECT_TRUE(json::parse(t).ok());
  EXPECT_EQ(write_api_response(ApiResponse::fail("bad \"x\"\t")), R"({"success":false,"error":"bad \"x\"\t"})");
}

TEST(Envelope, DataValueReadsBack) {
  // Absent data reads back as null, so data_value cannot tell ok_empty from ok_null; only the
  // written text differs.
  EXPECT_TRUE(ApiResponse::ok_empty().data_value().is_null());
  EXPECT_EQ(ApiResponse::ok(json::value(json::array{1, 2})).data_value().as_array().size(), 2u);
}

TEST(Describe, FoundValues) {
  auto d = [](std::string_view text) { return json::describe(json::parse(text).value()); };
  EXPECT_EQ(d("null"), "null");
  EXPECT_EQ(d("true"), "boolean `true`");
  EXPECT_EQ(d("-3"), "integer `-3`");
  EXPECT_EQ(d("18446744073709551615"), "integer `18446744073709551615`");
  EXPECT_EQ(d("10.0"), "floating point `10.0`");
  EXPECT_EQ(d("2.5"), "floating point `2.5`");
  EXPECT_EQ(d("-0.0"), "floating point `-0.0`");
  // Floating point values are spelled out without an exponent and keep a fraction, so 1e20 becomes
  // a 1, twenty zeros and ".0", and stays distinct from an integer.
  EXPECT_EQ(d("1e20"), "floating point `100000000000000000000.0`");
  EXPECT_EQ(d("1.5e-7"), "floating point `0.00000015`");
  EXPECT_EQ(d(R"("a\"b\\c\nd")"), R"(string "a\"b\\c\nd")");
  EXPECT_EQ(d("1e300"), "floating point `1" + std::string(300, '0') + ".0`");
  // Characters that do not show as themselves are escaped by code point;
  // the single quote and printable non-ASCII text stay.
  EXPECT_EQ(d(R"("it's \u0000\t\u0001\u007f")"), R"(string "it's \0\t\u{1}\u{7f}")");
  EXPECT_EQ(d(R"("\u00e9 \u00a0 e\u0301 \u200b \u2028 \ud83d\ude00")"),
            "string \"\u00e9 \\u{a0} e\\u{301} \\u{200b} \\u{2028} \U0001F600\"");
  EXPECT_EQ(d("[1]"), "sequence");
  EXPECT_EQ(d("{}"), "map");
}

}  // namespace
}  // namespace vk::bridge
