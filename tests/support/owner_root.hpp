// A throw-away data root whose owner has signed up and stays signed in, and
// the whole command table: for the benchmarks that go through the
// dispatcher, as the app does.
#pragma once

#include <memory>
#include <string>

#include "auth/guards.hpp"
#include "auth/session_state.hpp"
#include "auth/signup.hpp"
#include "bridge/registry.hpp"
#include "support/temp_root.hpp"

namespace vk::testing {

// Every command module's table, registered once.
inline bridge::Registry& all_commands() {
  static bridge::Registry r = [] {
    bridge::Registry reg;
    vk::register_all_commands(reg);
    return reg;
  }();
  return r;
}

struct OwnerRoot {
  TempRoot root;
  bridge::States states;
  std::string org;

  // Signs up the owner of `company` and keeps their session in `states`.
  void sign_up(const std::string& email, const std::string& company) {
    auto app = std::make_shared<store::AppState>(root.app());
    auto session = std::make_shared<auth::SessionState>();
    states.manage(app);
    states.manage(session);
    auth::SignUpPerson owner{email, "bench password", std::nullopt, std::string("Bench"), std::nullopt};
    (void)auth::register_owner(*app, *session, owner, company);
    org = auth::require_session(*app, *session)->companyId;
  }
  const store::AppState& app() const { return *states.get<store::AppState>(); }
};

}  // namespace vk::testing
