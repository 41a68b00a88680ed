/*
 * Calls the identity services directly on the harness's app and session, so a sign-up or sign-in
 * changes the session that later calls read. A failed service call is reported through one shared
 * non-fatal check, and the caller carries on. The company and account getters ask the session
 * guard afresh and turn a refusal into an empty string.
 */
#include "support/signed_in_harness.hpp"

#include <gtest/gtest.h>

#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "auth/session.hpp"
#include "auth/signin.hpp"

namespace vk::testing {

namespace {

template <class T>
void expect_done(const Result<T>& done) {
  EXPECT_TRUE(done.ok()) << (done.ok() ? "" : done.error());
}

}  // namespace

std::string SignedInHarness::register_owner(const auth::SignUpPerson& person, const std::string& company_name) {
  expect_done(auth::register_owner(app(), session(), person, company_name));
  return org();
}

void SignedInHarness::register_member(const auth::SignUpPerson& person, const std::string& company_id,
                                      const std::string& company_name, const std::string& owner_id) {
  expect_done(auth::register_join(app(), session(), person, company_id, company_name, owner_id));
}

void SignedInHarness::sign_in_linked_member(const auth::SignUpPerson& person, const std::string& company_id) {
  register_member(person, company_id, "Company", "owner");
  auth::OfflineUserPatch link;
  link.companyId = company_id;
  link.metadata = json::object{{"role", "user"}, {"companyId", company_id}};
  // The id has to come from the session itself: until this patch lands the account has no company,
  // so user_id(), which goes through the guard, would be empty. The company goes both on the
  // record and into its metadata.
  expect_done(auth::update_offline_user(store::secrets_dir(app()), user_id_of_session(), link));
  EXPECT_EQ(org(), company_id);
}

void SignedInHarness::sign_in(std::string_view identifier, std::string_view password) {
  expect_done(auth::login(app(), session(), identifier, password));
}

void SignedInHarness::sign_out() { (void)session().set(std::nullopt); }

std::string SignedInHarness::org() const {
  auto ctx = auth::require_session(app(), session());
  return ctx ? ctx->companyId : std::string();
}

std::string SignedInHarness::user_id() const {
  auto ctx = auth::require_session(app(), session());
  return ctx ? ctx->account.id : std::string();
}

std::string SignedInHarness::user_id_of_session() const {
  auto s = auth::current_session(session());
  return s ? s->userId : std::string();
}

}  // namespace vk::testing
