/*
 * Covers both directions of the bridge between page and program. A message from the page is parsed
 * into a command name and an optional JSON body, and an answer goes back as JSON text whose ok
 * field tells a reply from a rejection.
 */
#include "shell_core/ipc.hpp"

#include <gtest/gtest.h>

namespace vk::shell {
namespace {

TEST(PageMessage, ReadsNameAndArguments) {
  // The args field is a string that itself holds JSON, so it is parsed a second time and the body
  // comes out as an object.
  auto m = parse_page_message(R"({"cmd":"auth_login","args":"{\"identifier\":\"a\",\"password\":\"b\"}"})");
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_EQ(m->command, "auth_login");
  ASSERT_TRUE(m->body.has_value());
  EXPECT_EQ(json::to_text(*m->body), R"({"identifier":"a","password":"b"})");
}

TEST(PageMessage, MissingArgumentsAreAnEmptyObjectAndBytesAreRaw) {
  auto plain = parse_page_message(R"({"cmd":"health_check"})");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(json::to_text(*plain->body), "{}");
  auto raw = parse_page_message(R"({"cmd":"write_collection","raw":true})");
  ASSERT_TRUE(raw.ok());
  // No body at all marks a raw message, which keeps it distinct from the empty object given when
  // args is left out.
  EXPECT_FALSE(raw->body.has_value());
}

TEST(PageMessage, RefusesMalformedMessages) {
  EXPECT_FALSE(parse_page_message("not json").ok());
  // Valid JSON is not enough: the command must be a string, and the message must be an object.
  EXPECT_FALSE(parse_page_message(R"({"cmd":5})").ok());
  EXPECT_FALSE(parse_page_message(R"(["health_check"])").ok());
  auto bad = parse_page_message(R"({"cmd":"x","args":"{oops"})");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().rfind("invalid args for command `x`: ", 0), 0u) << bad.error();
}

TEST(TaggedReply, KeepsTheReplyTextAndQuotesTheRejection) {
  // A reply is already JSON and is placed in value unquoted, so the text null becomes a JSON null.
  // A rejection is plain text and gets quoted and escaped.
  EXPECT_EQ(tagged_reply(bridge::Answer::reply(R"({"success":true})")), R"({"ok":true,"value":{"success":true}})");
  EXPECT_EQ(tagged_reply(bridge::Answer::reply("null")), R"({"ok":true,"value":null})");
  auto rejected = tagged_reply(bridge::Answer::reject("Command \"x\"\n not found"));
  EXPECT_EQ(rejected, R"({"ok":false,"error":"Command \"x\"\n not found"})");
  // Parsing the result back tests the meaning, not one way of escaping. The literal is split
  // before b because b would otherwise be read as part of the hex escape.
  auto back = json::parse(tagged_reply(bridge::Answer::reject("a\xE2\x80\xA8" "b </script> \xF0\x9F\x98\x80")));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*json::find_string(*back, "error"), "a\xE2\x80\xA8" "b </script> \xF0\x9F\x98\x80");
}

TEST(TaggedReply, NotFoundText) { EXPECT_EQ(command_not_found("Health_check"), "Command Health_check not found"); }

}  // namespace
}  // namespace vk::shell
