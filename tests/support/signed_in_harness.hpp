// The command harness with people signed up and in through the identity
// services rather than through commands: for the tests of the modules that
// work inside a signed-in organisation. Links the identity module.
#pragma once

#include <string>
#include <string_view>

#include "auth/signup.hpp"
#include "support/command_harness.hpp"

namespace vk::testing {

class SignedInHarness : public CommandHarness {
 public:
  using CommandHarness::CommandHarness;

  // Signs up the owner of a new company and leaves them signed in; the
  // company id. A refused sign-up fails the test.
  std::string register_owner(const auth::SignUpPerson& person, const std::string& company_name);
  // Signs up a person asking to join a company; left signed in.
  void register_member(const auth::SignUpPerson& person, const std::string& company_id,
                       const std::string& company_name, const std::string& owner_id);
  // A member of the company who is not its owner: signs up asking to join,
  // is linked to the company as a user, and is left signed in.
  void sign_in_linked_member(const auth::SignUpPerson& person, const std::string& company_id);
  void sign_in(std::string_view identifier, std::string_view password);
  void sign_out();

  // The company of the signed-in account, and the account's id; empty
  // when the session guard refuses.
  std::string org() const;
  std::string user_id() const;
  // The user id of the session itself (also without a company).
  std::string user_id_of_session() const;
};

}  // namespace vk::testing
