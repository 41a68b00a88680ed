// Drives commands end to end in tests: a throw-away data root, a local
// command table with the modules a test names, the two shared states, and
// calls by command name with JSON text. Readers of the answer fail the test
// (without stopping it) when the answer is not of the kind they read.
//
// Only the bridge and the store are linked here; the session state is used
// as a type alone. Signing people up through the identity services is the
// SignedInHarness (signed_in_harness.hpp).
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/registry.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"
#include "support/temp_root.hpp"

namespace vk::testing {

class CommandHarness {
 public:
  using Module = void (*)(bridge::Registry&);

  explicit CommandHarness(std::initializer_list<Module> modules = {});
  CommandHarness(const CommandHarness&) = delete;
  CommandHarness& operator=(const CommandHarness&) = delete;

  // Adds one module's commands to the table.
  void add_commands(Module module);

  // The answer of one command; fails the test when no handler bears the name.
  bridge::Answer answer(std::string_view command, std::string_view body = "{}");
  // The reply text, "REJECTED: " and the rejection, or "NOT FOUND".
  std::string call(std::string_view command, std::string_view body = "{}");
  // The reply text; fails the test on a rejection.
  std::string reply_text(std::string_view command, std::string_view body = "{}");
  // The reply parsed (null when it is not JSON).
  json::value reply(std::string_view command, std::string_view body = "{}");
  // The rejection text; fails the test on a reply.
  std::string rejection(std::string_view command, std::string_view body = "{}");

  // The data of an envelope with "success" true.
  json::value ok(std::string_view command, std::string_view body = "{}");
  // The same, when the data must be a list.
  json::array list(std::string_view command, std::string_view body = "{}");
  // The error of an envelope with "success" false.
  std::string fail(std::string_view command, std::string_view body = "{}");

  // A collection as stored, and replacing it.
  json::array docs(std::string_view collection);
  void put_docs(std::string_view collection, const json::array& docs);
  void put_docs(std::string_view collection, std::string_view docs_json);

  // A file of the secrets folder.
  std::string secret_text(const std::string& name) const;
  void write_secret(const std::string& name, const std::string& text) const;
  // Makes a collection's file undecipherable, and removes it again.
  void corrupt(std::string_view collection) const;
  void uncorrupt(std::string_view collection) const;

  TempRoot& root() { return root_; }
  store::AppState& app() { return *app_; }
  const store::AppState& app() const { return *app_; }
  auth::SessionState& session() { return *session_; }
  const auth::SessionState& session() const { return *session_; }
  bridge::Registry& registry() { return registry_; }
  bridge::States& states() { return states_; }

 private:
  std::optional<bridge::Answer> dispatch(std::string_view command, std::string_view body);

  TempRoot root_;
  std::shared_ptr<store::AppState> app_;
  std::shared_ptr<auth::SessionState> session_;
  bridge::Registry registry_;
  bridge::States states_;
};

// A collection file that is an envelope no key opens.
inline constexpr const char* kUndecipherable =
    R"({"v":1,"algo":"AES-256-GCM","iv":"AAAAAAAAAAAAAAAA","tag":"AAAAAAAAAAAAAAAAAAAAAA==","data":"AAAA"})";

// Text of a JSON value as the system writes it.
std::string text_of(const json::value& v);
// A text member of a document; empty when absent or not a text.
std::string str(const json::value& doc, std::string_view key);

}  // namespace vk::testing
