// Sign-up of a company owner (a new company, its owner account linked to it,
// the organisation document) and of a member who asks to join a company (a
// pending account and a pending join request). Both sign the new person in
// and answer the AuthResult text.
//
// Every change of a sign-up (the accounts file, the organisation or join
// request, the users mirror, the session file) is decided first and written
// through one store intent: a failed write changes nothing, and a crash at
// any moment leaves the whole sign-up (finished at the next start) or none
// of it, so the same sign-up can be retried.
#pragma once

#include <optional>
#include <string>

#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::auth {

struct SignUpPerson {
  std::string email;
  std::string password;
  std::optional<std::string> username;
  std::optional<std::string> firstName;
  std::optional<std::string> lastName;
};

// "Company name is required", "User already exists", or a failed step's text.
Result<std::string> register_owner(const store::AppState& app, SessionState& session, const SignUpPerson& person,
                                   const std::string& company_name);
// "User already exists", or a failed step's text. The company is not looked up.
Result<std::string> register_join(const store::AppState& app, SessionState& session, const SignUpPerson& person,
                                  const std::string& company_id, const std::string& company_name,
                                  const std::string& owner_id);

}  // namespace vk::auth
