// The fixture of the service-desk modules' tests: a signed-in owner of one
// company with one module's commands, and short readers of the replies.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pos/sales_harness.hpp"

namespace vk::testing {

class DeskTest : public ::testing::Test {
 protected:
  explicit DeskTest(RegisterFn module) : h{{module}} {}
  void SetUp() override { company = h.sign_up_owner(); }

  // The reply text of a command with a JSON body.
  std::string call(const std::string& command, const std::string& body = "{}") { return h.reply_text(command, body); }
  json::value ok(const std::string& command, const std::string& body = "{}") { return h.ok(command, body); }
  std::string fail(const std::string& command, const std::string& body = "{}") { return h.fail(command, body); }
  static std::string str(const json::value& v, std::string_view key) {
    const auto* s = json::find_string(v, key);
    return s ? std::string(*s) : std::string();
  }
  // Replaces a collection with documents in which ORG stands for the company.
  void put(std::string_view collection, std::string docs) {
    for (auto at = docs.find("ORG"); at != std::string::npos; at = docs.find("ORG", at)) docs.replace(at, 3, company);
    h.put_docs(collection, docs);
  }
  // The `_id`s of a list reply, in order, joined by blanks.
  static std::string ids(const json::array& docs) {
    std::string out;
    for (const auto& d : docs) out += (out.empty() ? "" : " ") + str(d, "_id");
    return out;
  }

  // The by-id commands of one kind of record.
  struct ByIdCommands {
    const char* collection;
    const char* id_key;
    const char* get;
    const char* update;
    const char* remove;
  };
  // Another organisation's document stored under the own one's id, before
  // it and after it: the own organisation reads, changes and removes its own
  // document only, and the other one stays exactly as it was.
  void expect_same_id_kept_apart(const ByIdCommands& c) {
    const std::string theirs = R"({"_id":"same","name":"theirs","orgId":"other"})";
    const std::string mine = R"({"_id":"same","name":"mine","orgId":"ORG"})";
    for (bool theirs_first : {true, false}) {
      put(c.collection, "[" + (theirs_first ? theirs + "," + mine : mine + "," + theirs) + "]");
      const std::string id = std::string(R"({")") + c.id_key + R"(":"same")";
      EXPECT_EQ(str(ok(c.get, id + "}"), "name"), "mine") << c.get << theirs_first;
      EXPECT_EQ(str(ok(c.update, id + R"(,"data":{"name":"changed"}})"), "name"), "changed") << c.update;
      EXPECT_EQ(call(c.remove, id + "}"), R"({"success":true,"data":true})") << c.remove << theirs_first;
      EXPECT_EQ(text_of(json::value(h.docs(c.collection))), "[" + theirs + "]") << c.collection << theirs_first;
      EXPECT_EQ(fail(c.update, id + R"(,"data":{}})"), fail(c.remove, id + "}")) << c.update;
    }
  }

  SalesHarness h;
  std::string company;
};

}  // namespace vk::testing
