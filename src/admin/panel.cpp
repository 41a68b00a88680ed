/*
 * Builds the administration panel's single JSON answer and the list of join requests it shows. The
 * session gives the account and company id that the later steps work from, and ownership is
 * settled before the organisation is touched. The organisation is ensured first and read back
 * afterwards, so the answer carries the stored document. A failure at any step returns at once,
 * and writing the JSON starts after the last step that can fail, so no partial answer goes out.
 */
#include "admin/panel.hpp"

#include "auth/guards.hpp"
#include "auth/session.hpp"
#include "json/copy_kept.hpp"
#include "orgs/org.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "store/order.hpp"
#include "users/members.hpp"

namespace vk::admin {

Result<json::array> list_panel_join_requests(const store::AppState& app, std::string_view company_id) {
  auto docs = store::read_docs_shared(app, "join_requests");
  if (!docs) return std::move(docs).take_error();
  // The collection is read as a shared list covering more than one organisation, so the matching
  // documents are copied out and the sort below works on that copy.
  json::array mine = json::copy_kept(**docs, [&](const json::value& d) { return store::doc_in_org(d, company_id); });
  store::sort_docs(mine, "requestedAt", store::KeyKind::Integer, store::Direction::Descending);
  return mine;
}

Result<std::string> admin_load_panel(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  const auth::OfflineUser& account = ctx->account;
  auto owner = auth::is_org_owner(account, app, ctx->companyId);
  if (!owner) return std::move(owner).take_error();

  // Stays empty when the account's metadata has no such text; the companyName key is then left out
  // of the answer instead of being sent empty.
  std::optional<std::string> company_name;
  if (const auto* n = json::find_string(account.metadata, "companyName")) company_name = std::string(*n);
  auto ensured = orgs::ensure_org(app, account, orgs::EnsureOrg{ctx->companyId, company_name, account.email, false});
  if (!ensured) return std::move(ensured).take_error();
  if (!*ensured) return err("Organization not found");
  auto org = orgs::get_org(app, ctx->companyId);
  if (!org) return std::move(org).take_error();

  // For a caller who is not the owner this stays an empty array, so joinRequests is present either
  // way and isOwner tells the two cases apart.
  json::array requests;
  if (*owner) {
    auto listed = list_panel_join_requests(app, ctx->companyId);
    if (!listed) return std::move(listed).take_error();
    requests = std::move(*listed);
  }
  // Read after ensure_org, which records the caller, so the list can include them on a first
  // visit.
  auto members = users::list_members(app, ctx->companyId);
  if (!members) return std::move(members).take_error();

  json::Writer w;
  w.begin_object();
  w.key("companyContext").begin_object();
  w.key("success").boolean(true);
  w.key("companyId").string(ctx->companyId);
  if (company_name) w.key("companyName").string(*company_name);
  w.key("email").string(account.email);
  w.end_object();
  w.member("org", *org);
  w.member("joinRequests", requests);
  w.member("members", *members);
  w.key("isOwner").boolean(*owner);
  w.end_object();
  return w.take();
}

}  // namespace vk::admin
