// A signed-in organisation owner with the sales and stock commands behind a
// local bridge, over a throw-away data root: the signed-in harness with the
// shop's people.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "auth/accounts.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"
#include "support/signed_in_harness.hpp"

namespace vk::testing {

using RegisterFn = CommandHarness::Module;

class SalesHarness : public SignedInHarness {
 public:
  using SignedInHarness::SignedInHarness;

  // Signs up an owner of a new company and signs them in; gives the company id.
  std::string sign_up_owner(const std::string& email = "owner@shop.test", const std::string& company = "Corner Shop",
                            const std::string& first_name = "Ada") {
    return register_owner(
        {.email = email, .password = "correct horse battery", .firstName = first_name, .lastName = "Owner"}, company);
  }

  // Signs up a member asking to join the company and signs them in.
  void sign_up_member(const std::string& company_id, const std::string& email = "cashier@shop.test") {
    register_member({.email = email, .password = "another horse battery", .firstName = "Cal"}, company_id,
                    "Corner Shop", "owner");
  }

  // A member of the signed-in owner's company who is not its owner: asks to
  // join and is linked to the company as a user; left signed in.
  void sign_in_member() {
    const std::string company = org();
    sign_up_member(company);
    auth::OfflineUserPatch link;
    link.companyId = company;
    link.metadata = json::object{{"role", "user"}, {"companyId", company}};
    auto linked = auth::update_offline_user(store::secrets_dir(app()), user_id_of_session(), link);
    ASSERT_TRUE(linked.ok()) << (linked.ok() ? "" : linked.error());
    ASSERT_EQ(org(), company);
  }
};

// Text of a JSON value as the system writes it.
inline std::string text(const json::value& v) { return text_of(v); }

}  // namespace vk::testing
