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
#include "store/time.hpp"

namespace vk::auth {

namespace {

// What one sign-up call has written so far, removed again on failure.
struct Undo {
  const store::AppState& app;
  SessionState& session;
  std::optional<std::string> account_id;
  std::optional<std::pair<std::string, std::string>> doc;  // collection, _id
  bool session_saved = false;

  Error fail(Error e) {
    if (session_saved) withdraw_session(app, session);
    if (doc) (void)store::delete_doc(app, doc->first, doc->second);
    if (account_id) (void)delete_offline_user(store::secrets_dir(app), *account_id);
    return e;
  }
};

NewAccount new_account(const SignUpPerson& p, json::value metadata) {
  return NewAccount{p.email, p.password, p.username, p.firstName, p.lastName, std::move(metadata)};
}

// Saves the session and refreshes the mirror, then answers the AuthResult.
Result<std::string> sign_in_new(Undo& undo, const OfflineUser& account) {
  if (auto s = save_session(store::secrets_dir(undo.app), undo.session, account.id, account.email); !s)
    return undo.fail(std::move(s).take_error());
  undo.session_saved = true;
  if (auto s = sync_user_record(undo.app, account); !s) return undo.fail(std::move(s).take_error());
  return auth_result_text(account);
}

std::string now_text() { return iso_from_secs(clock_millis() / 1000); }

}  // namespace

Result<std::string> register_owner(const store::AppState& app, SessionState& session, const SignUpPerson& person,
                                   const std::string& company_name) {
  std::string name = unicode::trim(company_name);
  if (name.empty()) return err("Company name is required");
  std::string company_id = store::new_object_id();
  auto secrets = store::secrets_dir(app);

  json::object meta{{"companyId", company_id},
                    {"companyName", name},
                    {"companyOwnerId", nullptr},
                    {"onCompleteSetup", true},
                    {"role", "owner"}};
  auto created = create_offline_user(secrets, new_account(person, meta));
  if (!created) return std::move(created).take_error();
  Undo undo{app, session, created->id, std::nullopt};

  meta["companyOwnerId"] = created->id;
  OfflineUserPatch link;
  link.companyId = company_id;
  link.metadata = meta;
  auto account = update_offline_user(secrets, created->id, link);
  if (!account) return undo.fail(std::move(account).take_error());

  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return undo.fail(std::move(orgs).take_error());
  if (!store::find_doc_by_id(*orgs, company_id)) {
    orgs->push_back(json::object{{"_id", company_id},
                                 {"createdAt", now_text()},
                                 {"email", account->email},
                                 {"name", name},
                                 {"ownerId", account->id}});
    if (auto w = store::write_docs(app, "orgs", *orgs); !w) return undo.fail(std::move(w).take_error());
    undo.doc = std::make_pair(std::string("orgs"), company_id);
  }
  return sign_in_new(undo, *account);
}

Result<std::string> register_join(const store::AppState& app, SessionState& session, const SignUpPerson& person,
                                  const std::string& company_id, const std::string& company_name,
                                  const std::string& owner_id) {
  json::object meta{{"onCompleteSetup", false},
                    {"pendingCompanyId", company_id},
                    {"pendingCompanyName", company_name},
                    {"role", "pending"}};
  auto account = create_offline_user(store::secrets_dir(app), new_account(person, meta));
  if (!account) return std::move(account).take_error();
  Undo undo{app, session, account->id, std::nullopt};

  auto requests = store::read_docs(app, "join_requests");
  if (!requests) return undo.fail(std::move(requests).take_error());
  std::string request_id = store::new_object_id();
  std::int64_t requested_at = clock_millis();
  std::string user_name = joined_name(account->firstName, account->lastName);
  requests->push_back(json::object{{"_id", request_id},
                                   {"companyId", company_id},
                                   {"companyName", company_name},
                                   {"createdAt", now_text()},
                                   {"ownerId", owner_id},
                                   {"requestedAt", requested_at},
                                   {"status", "pending"},
                                   {"userEmail", account->email},
                                   {"userId", account->id},
                                   {"userName", user_name.empty() ? account->email : user_name}});
  if (auto w = store::write_docs(app, "join_requests", *requests); !w) return undo.fail(std::move(w).take_error());
  undo.doc = std::make_pair(std::string("join_requests"), request_id);
  return sign_in_new(undo, *account);
}

}  // namespace vk::auth
