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

  SalesHarness h;
  std::string company;
};

}  // namespace vk::testing
