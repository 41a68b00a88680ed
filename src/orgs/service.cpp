/*
 * Carries out the organisation commands for the signed-in account: create, read, search and sync.
 * Each function first resolves the account through signed_in, then works on `orgs` and, where
 * membership changes, on `users`. Creation gathers its changes in one intent and commits last, so
 * each earlier return leaves the store as it was. Sync leaves its writing to ensure_org and reads
 * the organisation back for the reply.
 */
#include "orgs/service.hpp"

#include <algorithm>

#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "auth/users_mirror.hpp"
#include "auth/session.hpp"
#include "core/unicode.hpp"
#include "orgs/org.hpp"
#include "orgs/own_company.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/filters.hpp"
#include "store/time.hpp"

namespace vk::orgs {

namespace {

// Whatever the reason no account was found, the caller gets the one text "Not signed in". The
// account is handed over by value, so changing it does not change the stored one.
Result<auth::OfflineUser> signed_in(const store::AppState& app, const auth::SessionState& session) {
  auto account = auth::session_user(app, session);
  if (!account) return err("Not signed in");
  return std::move(*account);
}

}  // namespace

Result<ApiResponse> create_org(const store::AppState& app, const auth::SessionState& session, const json::value& payload) {
  auto account = signed_in(app, session);
  if (!account) return std::move(account).take_error();
  if (!payload.is_object()) return err("Invalid organization payload");
  const auto* name = json::find_string(payload, "name");
  // A name that is missing or not text counts as empty and is refused, as is one of spaces only.
  // The trimmed form goes into the member entry and the account's link; the document keeps the
  // name as sent.
  std::string trimmed = name ? unicode::trim(*name) : std::string();
  if (trimmed.empty()) return err("Organization name is required");

  json::object doc = payload.get_object();
  // The organisation and its owner come from this call, never from the page.
  for (const char* key : {"_id", "orgId", "companyId"}) doc.erase(key);
  // Assigned after the payload was copied, so an ownerId or createdAt sent by the page is
  // overwritten. Its other keys are stored as they came.
  doc["ownerId"] = account->id;
  doc["createdAt"] = store::now_iso();
  std::string id = store::new_object_id();
  doc["_id"] = id;

  // A person of no company yet becomes the new company's owner; an account
  // that already has a company keeps it (and its rules) unchanged.
  auto users = store::read_docs(app, "users");
  if (!users) return std::move(users).take_error();
  // Must be worked out before put_member_entry changes the list: has_no_company looks in these
  // same documents, and the new entry already names the new company.
  const bool unlinked = has_no_company(*account, *users);
  // A member of another owner's company leaves it first: a new organisation
  // would take their member entry out of that company while the account
  // still works in it.
  if (!unlinked) {
    auto company = auth::user_company_id(*account, app);
    if (!company) return std::move(company).take_error();
    auto owner = auth::is_org_owner(*account, app, *company);
    if (!owner) return std::move(owner).take_error();
    if (!*owner) return ApiResponse::fail(kLeaveCompanyFirst);
  }

  // The organisation, its owner's member entry and the owner's link land
  // together.
  store::Intent intent;
  intent.put("orgs", doc);
  // The flags are owner true and joining false, so the role becomes "owner" and an existing entry
  // without a date stays undated. The returned flag is not needed, as the users list is replaced
  // in any case.
  put_member_entry(*users, MemberEntry{account->id, account->email, id, trimmed, true, false});
  if (unlinked) {
    // The link is made in the freshly loaded accounts list, because that whole list is what gets
    // staged; changing the copy from signed_in would store nothing.
    auto accounts = auth::load_offline_users(store::secrets_dir(app));
    if (!accounts) return std::move(accounts).take_error();
    auth::OfflineUser* own = auth::find_account_by_id(*accounts, account->id);
    if (!own) return err("User not found");
    link_new_owner(*own, id, trimmed);
    // Comes after link_new_owner so that the mirror is refreshed from the account as linked, not
    // from its state before.
    auth::mirror_user_record(*users, *own);
    auth::stage_offline_users(intent, *accounts);
  }
  intent.replace("users", std::move(*users));
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok(doc);
}

// An id other than the caller's own company gets a reply with success false. If the caller's own
// document is missing, the same text comes back as an error from get_org instead.
Result<ApiResponse> get_own_org(const store::AppState& app, const auth::SessionState& session, std::string_view org_id) {
  auto account = signed_in(app, session);
  if (!account) return std::move(account).take_error();
  auto company = auth::user_company_id(*account, app);
  if (!company) return std::move(company).take_error();
  if (org_id != *company) return ApiResponse::fail("Organization not found");
  auto org = get_org(app, *company);
  if (!org) return std::move(org).take_error();
  return ApiResponse::ok(*org);
}

Result<ApiResponse> search_orgs(const store::AppState& app, const auth::SessionState& session, std::string_view query,
                                std::uint64_t limit) {
  auto account = signed_in(app, session);
  if (!account) return std::move(account).take_error();
  std::string key = unicode::to_lower(unicode::trim(query));
  // A blank query finds nothing rather than matching every organisation.
  if (key.empty()) return ApiResponse::ok(json::array());
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  // The limit cuts before the sort. With "Zeta Co", "Beta Co", "Alpha Co" stored in that order,
  // query "co" and limit 2 give "Beta Co", "Zeta Co"; "Alpha Co" is not reached.
  json::array found = store::org_name_search(*orgs, key, limit);
  std::vector<std::pair<std::string, json::value*>> keyed;
  // The dereference relies on each found document having a text name, which the name search has
  // matched on. The pointers lead into `found`, so it must not grow or shrink until the documents
  // are moved out below.
  for (auto& o : found) keyed.emplace_back(unicode::to_lower(*json::find_string(o, "name")), &o);
  // A stable sort keeps organisations with equal lower-cased names in stored order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  json::array sorted;
  for (auto& [k, doc] : keyed) sorted.push_back(std::move(*doc));
  return ApiResponse::ok(sorted);
}

Result<ApiResponse> sync_local_org(const store::AppState& app, const auth::SessionState& session,
                                   const std::optional<bridge::SyncLocalOrgInput>& input) {
  auto account = signed_in(app, session);
  if (!account) return std::move(account).take_error();
  auto company = auth::user_company_id(*account, app);
  if (!company) return ApiResponse::fail("No company id linked to this account");
  if (input && input->companyId) {
    // A blank id counts as not given, and spaces around a real one are ignored. Another company's
    // id is refused before any write.
    std::string asked = unicode::trim(*input->companyId);
    if (!asked.empty() && asked != *company) return ApiResponse::fail("Organization not found");
  }

  // The organisation's record is the owner's to create or change; a member's
  // call (the pages sync at start) reads it as it stands.
  auto owner = auth::is_org_owner(*account, app, *company);
  if (!owner) return std::move(owner).take_error();
  if (!*owner) {
    auto stored = get_org(app, *company);
    if (!stored) return ApiResponse::fail("Organization not found");
    return ApiResponse::ok(*stored);
  }

  // The e-mail starts as the account's and gives way to one in the input. The name comes from the
  // input, then from the account's metadata; with neither, ensure_org leaves an existing
  // organisation's name alone.
  EnsureOrg request{*company, std::nullopt, account->email, true};
  if (input && input->companyName) request.name = input->companyName;
  else if (const auto* n = json::find_string(account->metadata, "companyName")) request.name = std::string(*n);
  if (input && input->email) request.email = input->email;

  auto ensured = ensure_org(app, *account, request);
  if (!ensured) return std::move(ensured).take_error();
  // False means the document is missing and the account's own metadata does not mark it as an
  // owner; nothing was written.
  if (!*ensured) return ApiResponse::fail("Organization not found");
  // Read again after the write, so the reply shows the refreshed name and e-mail.
  auto org = get_org(app, *company);
  if (!org) return std::move(org).take_error();
  return ApiResponse::ok(*org);
}

}  // namespace vk::orgs
