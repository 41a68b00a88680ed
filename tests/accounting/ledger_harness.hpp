// A throw-away data root with the ledger's commands behind a local bridge
// and a signed-up organisation owner: the signed-in harness with the
// ledger's people and a few readers of journal entries.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "json/json.hpp"
#include "support/signed_in_harness.hpp"

namespace vk::accounting {
void register_commands(bridge::Registry&);
}

namespace vk::testing {

class Ledger : public SignedInHarness {
 public:
  using Register = Module;
  using SignedInHarness::SignedInHarness;
  using SignedInHarness::sign_in;

  static constexpr const char* kPassword = "ledger test password";

  // A new company with its owner, signed in; its id.
  std::string sign_up(const std::string& email, const std::string& company, const std::string& first = "Ada",
                      const std::string& last = "Lovelace") {
    return register_owner({.email = email, .password = kPassword, .firstName = first, .lastName = last}, company);
  }
  void sign_in(const std::string& email) { sign_in(email, kPassword); }

  // Replaces a collection with the documents of a JSON text.
  void put(std::string_view collection, std::string_view docs_json) { put_docs(collection, docs_json); }
};

// The `_id`s of a list, each followed by a blank.
inline std::string ids(const json::value& list) {
  std::string out;
  for (const auto& d : list.get_array()) out += str(d, "_id") + " ";
  return out;
}

// "{debit code} {debit} / {credit code} {credit}" of a two-line entry.
inline std::string lines_of(const json::value& entry) {
  const auto& lines = entry.at("lines").get_array();
  return str(lines[0], "accountCode") + " " + text_of(lines[0].at("debit")) + " / " + str(lines[1], "accountCode") +
         " " + text_of(lines[1].at("credit"));
}

// Replaces `{org}` in a JSON template with the organisation id.
inline std::string with_org(std::string text, const std::string& org) {
  for (std::size_t at; (at = text.find("{org}")) != std::string::npos;) text.replace(at, 5, org);
  return text;
}

// The accounting commands and a signed-up owner of one organisation.
class LedgerTest : public ::testing::Test {
 protected:
  explicit LedgerTest(std::initializer_list<Ledger::Register> modules = {accounting::register_commands}) : l(modules) {}
  Ledger l;
  std::string org = l.sign_up("owner@books.test", "Books Ltd");
};

}  // namespace vk::testing
