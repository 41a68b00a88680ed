/*
 * Builds the two kinds of sign-up as changes in memory and writes them in a single commit. Each
 * entry point loads the accounts, adds the new one to that list, and puts its own record, an
 * organisation or a join request, into an intent. Both then hand the intent, the changed list and
 * the account to commit_sign_up, which adds the mirror, accounts and session steps. Nothing
 * reaches the disk before that commit, so an earlier return leaves the stored data as it was.
 */
#include "auth/signup.hpp"

#include "auth/accounts.hpp"
#include "auth/session.hpp"
#include "auth/session_user.hpp"
#include "auth/signin.hpp"
#include "auth/text.hpp"
#include "auth/users_mirror.hpp"
#include "core/unicode.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/time.hpp"

namespace vk::auth {

namespace {

// Filled by position: in SignUpPerson e-mail and password share one type and the three names
// another, so two swapped neighbours would still compile.
NewAccount new_account(const SignUpPerson& p, json::value metadata) {
  return NewAccount{p.email, p.password, p.username, p.firstName, p.lastName, std::move(metadata)};
}

// What one sign-up writes: the accounts file with the new account, its
// record (the organisation or the join request, put by the caller), the
// users mirror and the session, all through one intent, so a crash leaves
// the whole sign-up or none of it. The memory takes the session last.
Result<std::string> commit_sign_up(const store::AppState& app, SessionState& session, store::Intent& intent,
                                   const Accounts& accounts, const OfflineUser& account) {
  auto users = store::read_docs(app, "users");
  // Unlike login, which goes on without the mirror, a sign-up stops here when the users collection
  // does not read; nothing has been written yet.
  if (!users) return std::move(users).take_error();
  mirror_user_record(*users, account);
  StoredSession signed_in = new_session(account.id, account.email);
  stage_offline_users(intent, accounts);
  intent.replace("users", std::move(*users));
  stage_session(intent, signed_in);
  // On failure this returns before session.set, so the session in memory stays what it was before
  // the sign-up.
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  if (auto s = session.set(std::move(signed_in)); !s) return std::move(s).take_error();
  return auth_result_text(account);
}

// Whole seconds: the division drops the milliseconds, so 1700000000999 is dated as second
// 1700000000.
std::string now_text() { return iso_from_secs(clock_millis() / 1000); }

}  // namespace

Result<std::string> register_owner(const store::AppState& app, SessionState& session, const SignUpPerson& person,
                                   const std::string& company_name) {
  // The trimmed name goes into both the metadata and the organisation, so "  Acme " is stored as
  // "Acme" and a name of blanks alone is refused before any file is read.
  std::string name = unicode::trim(company_name);
  if (name.empty()) return err("Company name is required");
  std::string company_id = store::new_object_id();
  auto accounts = load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();

  // companyOwnerId starts as null because the account's id is known only once add_offline_user has
  // returned.
  json::object meta{{"companyId", company_id},
                    {"companyName", name},
                    {"companyOwnerId", nullptr},
                    {"onCompleteSetup", true},
                    {"role", "owner"}};
  auto created = add_offline_user(*accounts, new_account(person, meta));
  if (!created) return std::move(created).take_error();
  // The account is linked to its company before anything is written.
  OfflineUser* account = find_account_by_id(*accounts, created->id);
  // Changing meta does not reach the account created from it, so the completed object is assigned
  // again below. The pointer leads into *accounts, the list that commit_sign_up stages, so the
  // link is stored with the account.
  meta["companyOwnerId"] = account->id;
  account->companyId = company_id;
  account->metadata = meta;

  store::Intent intent;
  auto orgs = store::read_docs_shared(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  if (!store::find_doc_by_id(**orgs, company_id))
    intent.put("orgs", json::object{{"_id", company_id},
                                    {"createdAt", now_text()},
                                    {"email", account->email},
                                    {"name", name},
                                    {"ownerId", account->id}});
  orgs->reset();
  // Copied after the linking: the earlier created value still has a null companyOwnerId, which
  // would otherwise end up in the mirror and the answer.
  OfflineUser linked = *account;
  return commit_sign_up(app, session, intent, *accounts, linked);
}

Result<std::string> register_join(const store::AppState& app, SessionState& session, const SignUpPerson& person,
                                  const std::string& company_id, const std::string& company_name,
                                  const std::string& owner_id) {
  // The company stands under pending keys rather than companyId, the key mirror_user_record reads
  // for orgId, so this metadata does not list the person under the company yet.
  json::object meta{{"onCompleteSetup", false},
                    {"pendingCompanyId", company_id},
                    {"pendingCompanyName", company_name},
                    {"role", "pending"}};
  auto accounts = load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();
  auto account = add_offline_user(*accounts, new_account(person, meta));
  if (!account) return std::move(account).take_error();

  std::string request_id = store::new_object_id();
  std::int64_t requested_at = clock_millis();
  std::string user_name = joined_name(account->firstName, account->lastName);
  store::Intent intent;
  // The request names both the applicant and the owner. Without a first or last name, joined_name
  // gives an empty text and userName becomes the e-mail.
  intent.put("join_requests", json::object{{"_id", request_id},
                                           {"companyId", company_id},
                                           {"companyName", company_name},
                                           {"createdAt", now_text()},
                                           {"ownerId", owner_id},
                                           {"requestedAt", requested_at},
                                           {"status", "pending"},
                                           {"userEmail", account->email},
                                           {"userId", account->id},
                                           {"userName", user_name.empty() ? account->email : user_name}});
  return commit_sign_up(app, session, intent, *accounts, *account);
}

}  // namespace vk::auth
