/*
 * Builds the JSON replies about the device's accounts and organisations, and removes accounts for
 * an owner. The calls that answer from disk pass a load error on to their caller. The list of full
 * accounts and the removal first go through require_org_owner; the profile and company lists ask
 * for no session and carry reduced records.
 */
#include "auth/profiles.hpp"

#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "auth/session_user.hpp"
#include "auth/text.hpp"
#include "auth/user_doc.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::auth {

// Optional fields are left out rather than written as null. The display name is worked out once,
// so the initials match the name shown; without a username the sign-in identifier is the e-mail
// address.
json::object public_profile(const OfflineUser& a) {
  std::string display = user_display_name(a);
  json::object p;
  p["id"] = a.id;
  p["email"] = a.email;
  if (a.username) p["username"] = *a.username;
  if (a.firstName) p["firstName"] = *a.firstName;
  if (a.lastName) p["lastName"] = *a.lastName;
  if (a.companyId) p["companyId"] = *a.companyId;
  if (const auto* n = json::find_string(a.metadata, "companyName")) p["companyName"] = *n;
  p["displayName"] = display;
  p["initials"] = initials_of(display);
  p["loginIdentifier"] = a.username ? *a.username : a.email;
  return p;
}

Result<bool> has_users(const store::AppState& app) {
  auto accounts = load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();
  return !accounts->empty();
}

Result<std::string> list_public_profiles(const store::AppState& app) {
  auto accounts = load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();
  json::Writer w;
  w.begin_array();
  for (const auto& a : *accounts) w.record(public_profile(a));
  w.end_array();
  return w.take();
}

Result<std::string> list_companies(const store::AppState& app) {
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  json::Writer w;
  w.begin_array();
  for (const auto& doc : *orgs) {
    auto id = store::doc_id(doc);
    const auto* name = json::find_string(doc, "name");
    // A document lacking an id or a text name is skipped; a missing ownerId still gives the key
    // below, with an empty text.
    if (!id || !name) continue;
    const auto* owner = json::find_string(doc, "ownerId");
    w.begin_object();
    w.key("id").string(*id);
    w.key("name").string(*name);
    w.key("createdByUserId").string(owner ? std::string_view(*owner) : std::string_view());
    w.end_object();
  }
  w.end_array();
  return w.take();
}

Result<std::string> list_offline_users(const store::AppState& app, const SessionState& session) {
  auto owner = require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  auto accounts = load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();
  json::Writer w;
  w.begin_array();
  for (const auto& a : *accounts) write_auth_user(w, a);
  w.end_array();
  return w.take();
}

// One match among three places is enough, so an account still waiting to join counts too and the
// owner can remove it.
bool account_in_company(const OfflineUser& a, std::string_view company_id) {
  return (a.companyId && *a.companyId == company_id) || text_member_is(a.metadata, "companyId", company_id) ||
         text_member_is(a.metadata, "pendingCompanyId", company_id);
}

// The order matters: the owner check comes before anything is looked up, and the own id is refused
// before the accounts are loaded. An unknown id is an error, while the refusals for the own
// account and for another organisation are failed replies.
Result<bridge::ApiResponse> delete_offline_account(const store::AppState& app, const SessionState& session,
                                                   std::string_view user_id) {
  auto owner = require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  if (user_id == owner->account.id)
    return bridge::ApiResponse::fail("You cannot delete your own account while signed in");
  auto secrets = store::secrets_dir(app);
  auto accounts = load_offline_users(secrets);
  if (!accounts) return std::move(accounts).take_error();
  // target points into the loaded list, so accounts must outlive its last use.
  const OfflineUser* target = find_account_by_id(*accounts, user_id);
  if (!target) return err("User not found");
  // An owner manages the accounts of the own company, not another owner's.
  if (!account_in_company(*target, owner->companyId))
    return bridge::ApiResponse::fail("Cannot delete a user of another organisation");
  if (auto s = delete_offline_user(secrets, user_id); !s) return std::move(s).take_error();
  return bridge::ApiResponse::ok_null();
}

}  // namespace vk::auth
