// Drives identity commands end to end in tests: the command harness with
// the auth commands (plus the modules a test names), and helpers that sign
// people up and in through those commands.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "json/json.hpp"
#include "support/command_harness.hpp"

namespace vk::auth {
void register_commands(bridge::Registry&);
}

namespace vk::testing {

class IdentityHarness : public CommandHarness {
 public:
  explicit IdentityHarness(std::initializer_list<Module> modules = {}) {
    add_commands(auth::register_commands);
    for (Module m : modules) add_commands(m);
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
