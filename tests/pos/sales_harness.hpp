// A signed-in organisation owner with the sales and stock commands behind a
// local bridge, over a throw-away data root. Tests call commands by name
// with JSON text and read the reply text, the envelope's data or its error.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "auth/guards.hpp"
#include "auth/session_state.hpp"
#include "auth/accounts.hpp"
#include "auth/session.hpp"
#include "auth/signup.hpp"
#include "bridge/registry.hpp"
#include "json/json.hpp"
#include "store/file.hpp"
#include "support/temp_root.hpp"

namespace vk::testing {

using RegisterFn = void (*)(bridge::Registry&);

inline std::string str_of(const json::value& doc, std::string_view key) {
  const auto* s = json::find_string(doc, key);
  return s ? std::string(*s) : std::string();
}

class SalesHarness {
 public:
  explicit SalesHarness(std::initializer_list<RegisterFn> modules = {})
      : app_(std::make_shared<store::AppState>(root_.app())), session_(std::make_shared<auth::SessionState>()) {
    for (RegisterFn add : modules)
      if (add) add(registry_);
    states_.manage(app_);
    states_.manage(session_);
  }

  // Signs up an owner of a new company and signs them in; gives the company id.
  std::string sign_up_owner(const std::string& email = "owner@shop.test", const std::string& company = "Corner Shop",
                            const std::string& first_name = "Ada") {
    auth::SignUpPerson person;
    person.email = email;
    person.password = "correct horse battery";
    person.firstName = first_name;
    person.lastName = "Owner";
    auto done = auth::register_owner(*app_, *session_, person, company);
    EXPECT_TRUE(done.ok()) << (done.ok() ? "" : done.error());
    return org();
  }

  // Signs up a member asking to join the company and signs them in.
  void sign_up_member(const std::string& company_id, const std::string& email = "cashier@shop.test") {
    auth::SignUpPerson person;
    person.email = email;
    person.password = "another horse battery";
    person.firstName = "Cal";
    auto done = auth::register_join(*app_, *session_, person, company_id, "Corner Shop", "owner");
    EXPECT_TRUE(done.ok()) << (done.ok() ? "" : done.error());
  }

  // A member of the signed-in owner's company who is not its owner: asks to
  // join and is linked to the company as a user; left signed in.
  void sign_in_member() {
    const std::string company = org();
    sign_up_member(company);
    auth::OfflineUserPatch link;
    link.companyId = company;
    link.metadata = json::object{{"role", "user"}, {"companyId", company}};
    auto linked = auth::update_offline_user(store::secrets_dir(*app_), user_id_of_session(), link);
    ASSERT_TRUE(linked.ok()) << (linked.ok() ? "" : linked.error());
    ASSERT_EQ(org(), company);
  }

  void sign_out() { (void)session_->set(std::nullopt); }

  std::string org() const {
    auto ctx = auth::require_session(*app_, *session_);
    return ctx ? ctx->companyId : std::string();
  }
  std::string user_id_of_session() const {
    auto s = auth::current_session(*session_);
    return s ? s->userId : std::string();
  }
  std::string user_id() const {
    auto ctx = auth::require_session(*app_, *session_);
    return ctx ? ctx->account.id : std::string();
  }

  // The answer of one call: the reply text, or "REJECTED: " and the text.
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

  // The data of a successful envelope (fails the test otherwise).
  json::value ok(std::string_view command, std::string_view args_json = "{}") {
    std::string text = call(command, args_json);
    auto reply = json::parse(text);
    if (!reply.ok() || !reply->is_object() || !json::find(*reply, "success") ||
        !json::find(*reply, "success")->is_bool() || !json::find(*reply, "success")->get_bool()) {
      ADD_FAILURE() << command << " did not succeed: " << text;
      return nullptr;
    }
    const json::value* data = json::find(*reply, "data");
    return data ? *data : json::value(nullptr);
  }

  // The data of a successful envelope that holds a list.
  json::array list(std::string_view command, std::string_view args_json = "{}") {
    json::value data = ok(command, args_json);
    if (!data.is_array()) {
      ADD_FAILURE() << command << " gave no list";
      return {};
    }
    return std::move(data.get_array());
  }

  // The error of a failed envelope (fails the test otherwise).
  std::string fail(std::string_view command, std::string_view args_json = "{}") {
    std::string text = call(command, args_json);
    auto reply = json::parse(text);
    const auto* error = reply.ok() ? json::find_string(*reply, "error") : nullptr;
    const json::value* success = reply.ok() ? json::find(*reply, "success") : nullptr;
    if (!error || !success || !success->is_bool() || success->get_bool()) {
      ADD_FAILURE() << command << " did not fail in the envelope: " << text;
      return {};
    }
    return std::string(*error);
  }

  json::array docs(std::string_view collection) {
    auto d = store::read_docs(*app_, collection);
    if (!d.ok()) {
      ADD_FAILURE() << d.error();
      return {};
    }
    return std::move(*d);
  }
  void put_docs(std::string_view collection, const json::array& docs) {
    auto w = store::write_docs(*app_, collection, docs);
    ASSERT_TRUE(w.ok()) << (w.ok() ? "" : w.error());
  }
  void put_docs(std::string_view collection, std::string_view docs_json) {
    auto parsed = json::parse(docs_json);
    ASSERT_TRUE(parsed.ok() && parsed->is_array()) << docs_json;
    put_docs(collection, parsed->get_array());
  }

  TempRoot& root() { return root_; }
  store::AppState& app() { return *app_; }
  auth::SessionState& session() { return *session_; }

 private:
  TempRoot root_;
  std::shared_ptr<store::AppState> app_;
  std::shared_ptr<auth::SessionState> session_;
  bridge::Registry registry_;
  bridge::States states_;
};

// Text of a JSON value as the system writes it.
inline std::string text(const json::value& v) { return json::to_text(v); }

inline std::string str(const json::value& doc, std::string_view key) { return str_of(doc, key); }

}  // namespace vk::testing
