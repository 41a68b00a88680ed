// Drives identity commands end to end in tests: a throw-away data root, a
// local command table with the auth commands (plus the modules a test
// names), the two shared states, and helpers that sign people up and in.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "auth/session_state.hpp"
#include "bridge/call.hpp"
#include "bridge/registry.hpp"
#include "json/json.hpp"
#include "store/collections.hpp"
#include "store/file.hpp"
#include "support/temp_root.hpp"

namespace vk::auth {
void register_commands(bridge::Registry&);
}

namespace vk::testing {

// A collection file that is an envelope no key opens.
inline constexpr const char* kUndecipherable =
    R"({"v":1,"algo":"AES-256-GCM","iv":"AAAAAAAAAAAAAAAA","tag":"AAAAAAAAAAAAAAAAAAAAAA==","data":"AAAA"})";

class IdentityHarness {
 public:
  using Module = void (*)(bridge::Registry&);

  explicit IdentityHarness(std::initializer_list<Module> modules = {}) {
    auth::register_commands(registry);
    for (Module m : modules) m(registry);
    app = std::make_shared<store::AppState>(root.app());
    session = std::make_shared<auth::SessionState>();
    states.manage(app);
    states.manage(session);
  }

  // The answer of one command; the body is JSON text.
  bridge::Answer call(const std::string& name, std::string_view body = "{}") {
    bridge::Invoke invoke{name, json::parse(body).value()};
    auto a = bridge::dispatch_command(registry, states, invoke);
    EXPECT_TRUE(a.has_value()) << name;
    return a.value_or(bridge::Answer::reject("not handled"));
  }
  // The reply text; fails the test on a rejection.
  std::string reply_text(const std::string& name, std::string_view body = "{}") {
    auto a = call(name, body);
    EXPECT_FALSE(a.rejected) << name << ": " << a.text;
    return a.text;
  }
  json::value reply(const std::string& name, std::string_view body = "{}") {
    auto text = reply_text(name, body);
    auto v = json::parse(text);
    return v ? *v : json::value();
  }
  // The rejection text; fails the test on a reply.
  std::string rejection(const std::string& name, std::string_view body = "{}") {
    auto a = call(name, body);
    EXPECT_TRUE(a.rejected) << name << ": " << a.text;
    return a.text;
  }

  // Sign-up of an owner; the AuthResult.
  json::value sign_up_owner(const std::string& email, const std::string& company = "Acme",
                            const std::string& extra = "") {
    return reply("auth_register_owner", R"({"email":")" + email + R"(","password":"pw","companyName":")" + company +
                                            "\"" + extra + "}");
  }
  // Sign-up of a member asking to join the company; the AuthResult.
  json::value sign_up_member(const std::string& email, const std::string& company_id, const std::string& extra = "") {
    return reply("auth_register_join", R"({"email":")" + email + R"(","password":"pw","companyId":")" + company_id +
                                           R"(","companyName":"Acme","ownerId":"x")" + extra + "}");
  }
  json::value sign_in(const std::string& identifier, const std::string& password = "pw") {
    return reply("auth_login", R"({"identifier":")" + identifier + R"(","password":")" + password + "\"}");
  }

  // A collection as stored.
  json::array docs(std::string_view collection) {
    auto d = store::read_docs(*app, collection);
    EXPECT_TRUE(d.ok()) << (d ? "" : d.error());
    return d ? *d : json::array();
  }
  void put_docs(std::string_view collection, const json::array& docs) {
    auto s = store::write_docs(*app, collection, docs);
    ASSERT_TRUE(s.ok()) << s.error();
  }
  std::string secret_text(const std::string& name) {
    std::ifstream in(root.secrets() / name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void write_secret(const std::string& name, const std::string& text) {
    std::ofstream(root.secrets() / name) << text;
  }
  // Makes a collection's file undecipherable.
  void corrupt(std::string_view collection) {
    std::ofstream(root.db() / store::collection_file_name(collection)) << kUndecipherable;
  }
  void uncorrupt(std::string_view collection) {
    std::filesystem::remove(root.db() / store::collection_file_name(collection));
  }

  TempRoot root;
  bridge::Registry registry;
  bridge::States states;
  std::shared_ptr<store::AppState> app;
  std::shared_ptr<auth::SessionState> session;
};

// Member of a parsed object ("a.b.c"), null when absent.
inline json::value at(const json::value& v, std::string_view path) {
  const json::value* cur = &v;
  while (!path.empty()) {
    auto dot = path.find('.');
    auto key = path.substr(0, dot);
    cur = json::find(*cur, key);
    if (!cur) return nullptr;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return *cur;
}

// A text member of a parsed object ("a.b"), empty when absent.
inline std::string text_at(const json::value& v, std::string_view path) {
  json::value m = at(v, path);
  return m.is_string() ? std::string(m.get_string()) : std::string();
}

}  // namespace vk::testing
