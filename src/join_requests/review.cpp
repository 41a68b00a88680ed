/*
 * Carries out the owner's approval or rejection of a join request. Both paths go through
 * find_pending, which checks the owner, finds the request and tells an error from a mere refusal.
 * They then gather their changes in a store::Intent, with mark adding the decided request, and
 * commit once at the end. An early return before that commit therefore drops the staged changes.
 */
#include "join_requests/review.hpp"

#include "audit/trail.hpp"
#include "auth/account.hpp"
#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "join_requests/membership.hpp"
#include "orgs/org.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/time.hpp"

namespace vk::join_requests {

using bridge::ApiResponse;

namespace {

// The owner, the requests as read and the pending request of the owner's company.
struct Decision {
  // `index` points into `requests`, so elements must not be inserted or removed while a Decision
  // is in use.
  auth::SessionContext owner;
  json::array requests;
  std::size_t index = 0;
  json::object& request() { return requests[index].as_object(); }
};

// Two ways to say no: a Result error refuses the call, while `refusal` is filled for a request
// that is no longer pending and becomes a reply with success false. The company is compared before
// the status, so a request of another company answers "Unauthorized" whatever its status.
Result<Decision> find_pending(const store::AppState& app, const auth::SessionState& session,
                              std::string_view request_id, std::optional<ApiResponse>& refusal) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  auto requests = store::read_docs(app, "join_requests");
  if (!requests) return std::move(requests).take_error();
  auto at = store::find_doc_index_by_id(*requests, request_id);
  if (!at) return err("Request not found");
  const json::value& r = (*requests)[*at];
  if (!store::doc_in_org(r, owner->companyId)) return err("Unauthorized");
  const auto* status = json::find_string(r, "status");
  if (!status || *status != "pending") refusal = ApiResponse::fail("Request is not pending");
  // A Decision comes back even when `refusal` is set, so callers must test `refusal` before acting
  // on it. `r` refers into the array moved here and must not be read afterwards.
  return Decision{std::move(owner).value(), std::move(requests).value(), *at};
}

// The request as decided, as a step of the intent.
void mark(store::Intent& intent, Decision& d, const char* status) {
  json::object& r = d.request();
  r["status"] = status;
  r["reviewedAt"] = store::now_iso();
  r["reviewedBy"] = d.owner.account.id;
  intent.put("join_requests", d.requests[d.index]);
}

// `companyName` is tried only when `orgName` is absent. An `orgName` that is present but not a
// string gives "Company", without a look at `companyName`.
std::string company_name_of(const json::object& r) {
  const json::value* v = r.if_contains("orgName");
  if (!v) v = r.if_contains("companyName");
  return v && v->is_string() ? std::string(v->get_string()) : "Company";
}

}  // namespace

Result<ApiResponse> approve_join_request(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view request_id) {
  std::optional<ApiResponse> refusal;
  auto d = find_pending(app, session, request_id, refusal);
  if (!d) return std::move(d).take_error();
  if (refusal) return *refusal;
  const json::object& r = d->request();
  const json::value* user = r.if_contains("userId");
  // Without a textual userId there is nobody to make a member, so the approval stops before
  // anything is staged.
  if (!user || !user->is_string()) return err("Invalid join request");
  std::string member_id(user->get_string());
  const auto* email = json::find_string(r, "userEmail");
  std::string company_name = company_name_of(r);
  const std::string& company = d->owner.companyId;

  auto accounts = auth::load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();
  // Null when the asker has no account on this device; the approval then goes on with the member
  // entry and the request alone. Otherwise it points into `accounts`, so the edits below are what
  // gets staged.
  auth::OfflineUser* account = auth::find_account_by_id(*accounts, member_id);
  if (account)
    if (auto conflict = membership_conflict(*account, company)) return ApiResponse::fail(*conflict);

  // The member entry, the account's link and the decided request go
  // together through one intent: a crash leaves the approval whole or the
  // request pending, and the member entry is put by the person's identity,
  // so an approval finished again never adds a second member.
  store::Intent intent;
  auto users = store::read_docs(app, "users");
  if (!users) return std::move(users).take_error();
  orgs::put_member_entry(
      *users,
      orgs::MemberEntry{member_id, email ? std::string(*email) : std::string(), company, company_name, false, true});
  intent.replace("users", std::move(*users));
  if (account) {
    // The link is written both here and in the metadata because membership_conflict reads both
    // places.
    account->companyId = company;
    // Replaces the metadata whole, so `pendingCompanyId` and `joinRequestStatus` from the time of
    // waiting go away with it.
    account->metadata = json::object{{"role", "user"},
                                     {"onCompleteSetup", true},
                                     {"companyId", company},
                                     {"companyName", company_name},
                                     {"allowedModules", json::array{"dashboard"}}};
    auth::stage_offline_users(intent, *accounts);
  }
  mark(intent, *d, "approved");
  json::object joined{{"email", email ? json::value(*email) : json::value(nullptr)}, {"role", "user"}};
  // `r` still refers to the request inside `d`, so it already carries the decision made by mark.
  // The name comes from the request first, and from the local account when that gives an empty
  // one.
  audit::TrailSubject subject{member_id, audit::person_name(json::value(r))};
  if (subject.name.empty() && account) subject.name = auth::user_display_name(*account);
  // The trail entry joins the same intent. If it cannot be made, the function returns before the
  // commit and the approval is not written.
  if (auto t = audit::put_trail_entry(intent, d->owner,
                                      {"Member approved", "member", member_id, nullptr, std::move(joined), std::move(subject)});
      !t)
    return std::move(t).take_error();
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok_null();
}

// Unlike approval, this goes through without a textual userId: the request is marked and no
// account is told.
Result<ApiResponse> reject_join_request(const store::AppState& app, const auth::SessionState& session,
                                        std::string_view request_id) {
  std::optional<ApiResponse> refusal;
  auto d = find_pending(app, session, request_id, refusal);
  if (!d) return std::move(d).take_error();
  if (refusal) return *refusal;
  store::Intent intent;
  mark(intent, *d, "rejected");
  if (const auto* asker = json::find_string(d->request(), "userId")) {
    auto accounts = auth::load_offline_users(store::secrets_dir(app));
    if (!accounts) return std::move(accounts).take_error();
    // The accounts are staged only when the note changed something, so rejecting a person who has
    // no account here, or who waits for another company, leaves them out of the intent.
    if (note_request_status_in(*accounts, *asker, d->owner.companyId, "rejected"))
      auth::stage_offline_users(intent, *accounts);
  }
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok_null();
}

}  // namespace vk::join_requests
