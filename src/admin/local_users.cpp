/*
 * Lists and removes the people of the signed-in owner's company. Both commands first require an
 * organisation owner and take the company from that check, not from the caller. Removal reads the
 * users, join requests and accounts, gathers their changes and a trail entry in one intent, and
 * commits it last, so an earlier return leaves the store as it was.
 */
#include "admin/local_users.hpp"

#include "audit/trail.hpp"
#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "auth/profiles.hpp"
#include "auth/user_doc.hpp"
#include "doc_writes/writes.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/filters.hpp"
#include "users/members.hpp"

namespace vk::admin {

using bridge::ApiResponse;

namespace {

// A users document of the company: a member's, or that of a person who
// signed up to join it and waits for approval.
bool doc_of_company(const json::value& doc, std::string_view company) {
  if (auth::user_doc_in_org(doc, company)) return true;
  for (const char* key : {"metadata", "publicMetadata"}) {
    const json::value* m = json::find(doc, key);
    if (m && auth::text_member_is(*m, "pendingCompanyId", company)) return true;
  }
  return false;
}

// Whether the document names any company at all (as member or applicant).
bool names_a_company(const json::value& doc) {
  // Null and the empty text count as no company, but any other value counts, so a `companyId` of 7
  // is treated as naming one.
  auto filled = [](const json::value& holder, const char* key) {
    const json::value* v = json::find(holder, key);
    if (!v || v->is_null()) return false;
    return !v->is_string() || !v->get_string().empty();
  };
  if (filled(doc, "orgId") || filled(doc, "companyId")) return true;
  for (const char* key : {"metadata", "publicMetadata", "public_metadata", "private_metadata"}) {
    const json::value* m = json::find(doc, key);
    if (m && m->is_object() && (filled(*m, "companyId") || filled(*m, "pendingCompanyId"))) return true;
  }
  return false;
}

}  // namespace

Result<ApiResponse> admin_list_local_users(const store::AppState& app, const auth::SessionState& session) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  auto docs = store::read_docs(app, "users");
  if (!docs) return std::move(docs).take_error();
  const std::string& company = owner->companyId;
  // The owner sees the company's members and applicants, plus people attached to no company; a
  // document that names only another company is held back.
  json::array seen = store::filter_docs(std::move(*docs), [&](const json::value& d) {
    return doc_of_company(d, company) || !names_a_company(d);
  });
  return ApiResponse::ok(users::listed_members(std::move(seen)));
}

Result<ApiResponse> admin_delete_local_user(const store::AppState& app, const auth::SessionState& session,
                                            std::string_view user_id) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  if (user_id == owner->account.id) return ApiResponse::fail("You cannot delete your own account while signed in");
  const std::string& company = owner->companyId;

  auto docs = store::read_docs(app, "users");
  if (!docs) return std::move(docs).take_error();
  bool matched = false;
  json::object removed;  // who went, for the trail
  audit::TrailSubject subject{std::string(user_id), {}};
  // Shares the storage of the documents read, so that moving an element across does not copy it
  // deeply.
  json::array kept(docs->storage());
  for (auto& d : *docs) {
    bool mine = auth::user_doc_matches(d, user_id);
    matched = matched || mine;
    // A document is dropped only when it is both the person's and the company's. Someone with
    // documents in two companies loses just this company's.
    if (!(mine && doc_of_company(d, company))) {
      kept.push_back(std::move(d));
      continue;
    }
    // With several documents for one person, the first email and the first name that is not empty
    // are kept for the trail.
    if (const auto* email = json::find_string(d, "email"); email && !removed.contains("email")) removed["email"] = *email;
    if (subject.name.empty()) subject.name = audit::person_name(d);
  }
  if (!matched) return ApiResponse::fail("User not found in local database");
  // Moving elements out does not shrink the source array, so equal sizes mean nothing was dropped:
  // the id matched, but not within this company.
  if (kept.size() == docs->size()) return ApiResponse::fail("Cannot delete a user of another organisation");
  // The person's users documents, join requests and local account go
  // together: a crash never leaves an account without its entry.
  store::Intent intent;
  intent.replace("users", std::move(kept));
  {
    auto requests = store::read_docs_shared(app, "join_requests");
    if (!requests) return std::move(requests).take_error();
    // Requests the same person made to other companies stay; both the user and the company must
    // match.
    doc_writes::remove_where(intent, "join_requests", **requests, [&](const json::value& r) {
      return auth::text_member_is(r, "userId", user_id) && store::doc_in_org(r, company);
    });
  }
  auto accounts = auth::load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();
  const auth::OfflineUser* account = auth::find_account_by_id(*accounts, user_id);
  if (account && auth::account_in_company(*account, company)) {
    // The email must be copied before the erase below, which invalidates the `account` pointer
    // into this list.
    if (!removed.contains("email")) removed["email"] = account->email;
    std::erase_if(*accounts, [&](const auth::OfflineUser& a) { return a.id == user_id; });
    auth::stage_offline_users(intent, *accounts);
  }
  // Must run before `removed` is moved into the trail entry; it serves when none of the dropped
  // documents gave a name.
  if (subject.name.empty()) subject.name = audit::person_name(json::value(removed));
  if (auto t = audit::put_trail_entry(intent, *owner, {"Member removed", "member", std::string(user_id),
                                                        json::value(std::move(removed)), nullptr, std::move(subject)});
      !t)
    return std::move(t).take_error();
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok_null();
}

}  // namespace vk::admin
