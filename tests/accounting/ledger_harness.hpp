// A throw-away data root with the ledger's commands behind a local bridge
// and a signed-up organisation owner. Tests call commands by name with JSON
// text and read the envelope's data or error; they seed and read
// collections directly.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "auth/guards.hpp"
#include "auth/session_state.hpp"
#include "auth/signin.hpp"
#include "auth/signup.hpp"
#include "bridge/registry.hpp"
#include "json/json.hpp"
#include "store/file.hpp"
#include "support/temp_root.hpp"

namespace vk::accounting {
void register_commands(bridge::Registry&);
}

namespace vk::testing {

class Ledger {
 public:
  using Register = void (*)(bridge::Registry&);

  explicit Ledger(std::initializer_list<Register> modules = {})
      : app_(std::make_shared<store::AppState>(root_.app())), session_(std::make_shared<auth::SessionState>()) {
    for (Register add : modules)
      if (add) add(registry_);
    states_.manage(app_);
    states_.manage(session_);
  }

  static constexpr const char* kPassword = "ledger test password";

  // A new company with its owner, signed in; its id.
  std::string sign_up(const std::string& email, const std::string& company, const std::string& first = "Ada",
                      const std::string& last = "Lovelace") {
    auth::SignUpPerson person;
    person.email = email;
    person.password = kPassword;
    person.firstName = first;
    person.lastName = last;
    auto done = auth::register_owner(*app_, *session_, person, company);
    EXPECT_TRUE(done.ok()) << (done.ok() ? "" : done.error());
    return org();
  }
  void sign_in(const std::string& email) {
    auto done = auth::login(*app_, *session_, email, kPassword);
    EXPECT_TRUE(done.ok()) << (done.ok() ? "" : done.error());
  }
  void sign_out() { (void)session_->set(std::nullopt); }

  std::string org() const {
    auto ctx = auth::require_session(*app_, *session_);
    return ctx ? ctx->companyId : std::string();
  }
  std::string user_id() const {
    auto ctx = auth::require_session(*app_, *session_);
    return ctx ? ctx->account.id : std::string();
  }

  // The reply text, or "REJECTED: " and the rejection.
  std::string call(std::string_view command, std::string_view args_json = "{}") {
    bridge::Invoke invoke;
    invoke.command = std::string(command);
    auto args = json::parse(args_json);
    EXPECT_TRUE(args.ok()) << args_json;
    invoke.body = args.ok() ? *args : json::value();
    auto answer = bridge::dispatch_command(registry_, states_, invoke);
    if (!answer) return "NOT FOUND";
    return answer->rejected ? "REJECTED: " + answer->text : answer->text;
  }

  // The data of a successful envelope.
  json::value ok(std::string_view command, std::string_view args_json = "{}") {
    std::string text = call(command, args_json);
    auto reply = json::parse(text);
    const json::value* success = reply ? json::find(*reply, "success") : nullptr;
    if (!success || !success->is_bool() || !success->get_bool()) {
      ADD_FAILURE() << command << " " << args_json << " did not succeed: " << text;
      return nullptr;
    }
    const json::value* data = json::find(*reply, "data");
    return data ? *data : json::value(nullptr);
  }

  // The error text of a failed envelope.
  std::string fail(std::string_view command, std::string_view args_json = "{}") {
    std::string text = call(command, args_json);
    auto reply = json::parse(text);
    const json::value* success = reply ? json::find(*reply, "success") : nullptr;
    const auto* error = reply ? json::find_string(*reply, "error") : nullptr;
    if (!success || !success->is_bool() || success->get_bool() || !error) {
      ADD_FAILURE() << command << " " << args_json << " did not fail: " << text;
      return {};
    }
    return std::string(*error);
  }

  json::array docs(std::string_view collection) {
    auto d = store::read_docs(*app_, collection);
    EXPECT_TRUE(d.ok()) << (d.ok() ? "" : d.error());
    return d.ok() ? *d : json::array();
  }
  void put(std::string_view collection, std::string_view docs_json) {
    auto parsed = json::parse(docs_json);
    ASSERT_TRUE(parsed.ok() && parsed->is_array()) << docs_json;
    auto w = store::write_docs(*app_, collection, parsed->get_array());
    ASSERT_TRUE(w.ok()) << (w.ok() ? "" : w.error());
  }

  TempRoot& root() { return root_; }
  const store::AppState& app() const { return *app_; }
  auth::SessionState& session() { return *session_; }

 private:
  TempRoot root_;
  std::shared_ptr<store::AppState> app_;
  std::shared_ptr<auth::SessionState> session_;
  bridge::Registry registry_;
  bridge::States states_;
};

inline std::string text_of(const json::value& v) { return json::to_text(v); }

inline std::string str(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  return s ? std::string(*s) : std::string();
}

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
