/*
 * Stores new join requests and lists those of the caller's company. One path takes a request from
 * the signed-in person, another takes a batch from the owner, and both write through a single
 * store::Intent after their checks. same_request gives them a common idea of a duplicate: same
 * company, same user and same status. Requests are written here as pending or, on import, with the
 * status handed over; an import does not link anybody to the company.
 */
#include "join_requests/service.hpp"

#include <utility>

#include "auth/accounts.hpp"
#include "auth/guards.hpp"
#include "auth/session.hpp"
#include "auth/text.hpp"
#include "auth/user_doc.hpp"
#include "join_requests/membership.hpp"
#include "json/copy_kept.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/intent.hpp"
#include "store/order.hpp"
#include "store/time.hpp"

namespace vk::join_requests {

namespace {

// Status is part of the match, so one person may have several requests for a company as long as
// their statuses differ. A rejected request, for example, does not stop the same person from
// asking again.
bool same_request(const json::value& doc, std::string_view company_id, std::string_view user_id,
                  std::string_view status) {
  return store::doc_in_org(doc, company_id) && auth::text_member_is(doc, "userId", user_id) &&
         auth::text_member_is(doc, "status", status);
}

}  // namespace

Result<ApiResponse> create_join_request(const store::AppState& app, const auth::SessionState& session,
                                        const bridge::CreateJoinRequestInput& input) {
  auto account = auth::session_user(app, session);
  if (!account) return err("Not signed in");
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  // The company must exist on this device's store before anything else is looked at, so a mistyped
  // orgId gives a plain refusal and no orphaned request.
  if (!store::find_doc_by_id(*orgs, input.orgId)) return ApiResponse::fail("Company not found");
  auto requests = store::read_docs(app, "join_requests");
  if (!requests) return std::move(requests).take_error();
  for (const auto& r : *requests)
    if (same_request(r, input.orgId, account->id, "pending"))
      return ApiResponse::fail("You already have a pending request for this company");
  auto users = store::read_docs(app, "users");
  for (const auto& u : users ? *users : json::array())
    if (auth::user_doc_matches(u, account->id) && store::doc_in_org(u, input.orgId))
      return ApiResponse::fail("You are already a member of this company");

  // Who asks is the signed-in account, whatever the page says.
  std::string name = auth::joined_name(account->firstName, account->lastName);
  // The name falls back to the e-mail when the account has neither a first nor a last name to
  // join.
  json::object request{{"_id", store::new_object_id()},
                       {"orgId", input.orgId},
                       {"userId", account->id},
                       {"userEmail", account->email},
                       {"userName", name.empty() ? account->email : name},
                       {"status", "pending"},
                       {"requestedAt", store::now_iso()}};
  // The request and the asker's note of it land together.
  store::Intent intent;
  intent.put("join_requests", request);
  auto accounts = auth::load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();
  // Changes the account only if its metadata has `pendingCompanyId` equal to this company;
  // otherwise the request is committed by itself.
  if (note_request_status_in(*accounts, account->id, input.orgId, "pending"))
    auth::stage_offline_users(intent, *accounts);
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok(request);
}

Result<ApiResponse> import_offline_join_requests(const store::AppState& app, const auth::SessionState& session,
                                                 const std::vector<bridge::OfflineJoinRequestInput>& input) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  // Answered after the owner check, so an empty batch from somebody who is not an owner is still
  // refused.
  if (input.empty()) return ApiResponse::ok(json::object{{"imported", 0}});
  auto requests = store::read_docs_shared(app, "join_requests");
  if (!requests) return std::move(requests).take_error();
  auto accounts = auth::load_offline_users(store::secrets_dir(app));
  if (!accounts) return std::move(accounts).take_error();
  const std::string& company = owner->companyId;
  std::uint64_t imported = 0;
  store::Intent intent;
  json::array added;  // only the new requests: the stored ones are looked at where they stand
  for (const auto& e : input) {
    // Entries for another company are skipped without an error, and the caller sees this only as a
    // lower `imported` count.
    if (e.companyId != company) continue;
    // Nobody who owns a company or belongs to another one is brought in.
    if (const auto* a = auth::find_account_by_id(*accounts, e.userId); a && membership_conflict(*a, company)) continue;
    // A status other than "approved" or "rejected" becomes "pending". This comes before the
    // duplicate check, so entries with "" and "pending" for one user count as the same request.
    std::string status = e.status == "approved" || e.status == "rejected" ? e.status : "pending";
    bool stored = false;
    // Looking through `added` as well catches repeats inside one batch: two pending entries for
    // user "u1" store one request and count 1. std::as_const gives both pointers the same type,
    // which the braced list needs.
    for (const auto* list : {&**requests, &std::as_const(added)})
      for (const auto& r : *list) stored = stored || same_request(r, company, e.userId, status);
    if (stored) continue;
    // `requestedAt` is in milliseconds; zero or a negative number means no time was given, and the
    // current time is used.
    std::int64_t when = e.requestedAt >= 1 ? e.requestedAt : auth::clock_millis();
    added.push_back(json::object{{"_id", store::new_object_id()},
                                 {"orgId", company},
                                 {"userId", e.userId},
                                 {"userEmail", e.userEmail},
                                 {"userName", e.userName},
                                 {"status", status},
                                 {"requestedAt", store::iso_from_millis(when)}});
    ++imported;
  }
  // The loop was the last reader of the stored requests, so the shared hold on them is given up
  // before the commit changes that collection. `added` has its own copies of the texts.
  requests->reset();
  for (auto& r : added) intent.put("join_requests", std::move(r));
  if (auto w = intent.commit(app); !w) return std::move(w).take_error();
  return ApiResponse::ok(json::object{{"imported", imported}});
}

Result<ApiResponse> get_join_requests_for_current_org(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto requests = store::read_docs_shared(app, "join_requests");
  json::array mine;
  // Copies out just this company's requests, since the array read is shared and must not be sorted
  // in place.
  if (requests)
    mine = json::copy_kept(**requests, [&](const json::value& r) { return store::doc_in_org(r, ctx->companyId); });
  store::sort_docs(mine, "requestedAt", store::KeyKind::Time, store::Direction::Descending);
  return ApiResponse::ok(mine);
}

}  // namespace vk::join_requests
