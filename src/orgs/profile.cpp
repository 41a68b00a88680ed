/*
 * Lets an organisation's owner edit its profile, list the companies stored on the device and
 * remove one of their others. Each function passes the owner guard before it reads `orgs`, and the
 * two that write change the list in memory and then store the whole collection. A failed guard or
 * store call is returned as an error, while a refused deletion is a reply with success false.
 */
#include "orgs/profile.hpp"

#include "auth/guards.hpp"
#include "auth/user_doc.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"

namespace vk::orgs {

using bridge::ApiResponse;

Result<json::value> update_org_profile(const store::AppState& app, const auth::SessionState& session,
                                       std::string_view company_id, const json::value& patch) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  if (company_id != owner->companyId) return err("Cannot update another organisation");
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  auto at = store::find_doc_index_by_id(*orgs, company_id);
  if (!at) return err("Organization not found");
  json::value& doc = (*orgs)[*at];
  if (doc.is_object() && patch.is_object()) {
    // A key the patch lacks keeps its stored value, but a key present with null is copied as null.
    // Since only the two key lists are copied, a patch cannot change `_id`, `ownerId` or
    // `createdAt`.
    auto copy = [&](std::string_view key) {
      if (const json::value* v = patch.get_object().if_contains(key)) doc.get_object()[key] = *v;
    };
    for (auto key : ORG_PROFILE_KEYS) copy(key);
    for (auto key : ORG_SETTINGS_KEYS) copy(key);
  }
  if (auto w = store::write_docs(app, "orgs", *orgs); !w) return std::move(w).take_error();
  return doc;
}

Result<ApiResponse> list_local_companies(const store::AppState& app, const auth::SessionState& session) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  return ApiResponse::ok(*orgs);
}

Result<ApiResponse> delete_local_company(const store::AppState& app, const auth::SessionState& session,
                                         std::string_view company_id) {
  auto owner = auth::require_org_owner(app, session);
  if (!owner) return std::move(owner).take_error();
  if (company_id == owner->companyId) return ApiResponse::fail("Cannot delete the company you are currently using");
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  bool found = false;
  // The loop does not stop at the first match, because the filter below drops every document with
  // this id. One of them belonging to another owner ends the call before anything is written.
  for (const auto& doc : *orgs) {
    if (store::doc_id(doc) != company_id) continue;
    found = true;
    // An owner removes companies of their own, never another owner's.
    if (!auth::text_member_is(doc, "ownerId", owner->account.id))
      return ApiResponse::fail("Cannot delete a company of another owner");
  }
  if (!found) return ApiResponse::fail("Company not found");
  json::array kept = store::filter_docs(std::move(*orgs),
                                        [&](const json::value& doc) { return store::doc_id(doc) != company_id; });
  if (auto w = store::write_docs(app, "orgs", kept); !w) return std::move(w).take_error();
  return ApiResponse::ok_null();
}

}  // namespace vk::orgs
