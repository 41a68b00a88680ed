#include "auth/guards.hpp"

#include "auth/session.hpp"
#include "auth/user_doc.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::auth {


Result<std::string> user_company_id(const OfflineUser& account, const store::AppState& app) {
  if (account.companyId && !account.companyId->empty()) return *account.companyId;
  if (const auto* c = json::find_string(account.metadata, "companyId"); c && !c->empty()) return std::string(*c);
  auto users = store::read_docs(app, "users");
  if (!users) return std::move(users).take_error();
  for (const auto& doc : *users) {
    if (!user_doc_matches(doc, account.id)) continue;
    const json::value* org = json::find(doc, "orgId");
    if (!org) continue;
    // An empty id text names no company, so a later document may still.
    if (auto id = store::record_id_text(*org); id && !id->empty()) return *id;
  }
  return err("No company linked to this account");
}

Result<bool> is_org_owner(const OfflineUser& account, const store::AppState& app, std::string_view company_id) {
  if (text_member_is(account.metadata, "role", "owner")) return true;
  if (text_member_is(account.metadata, "companyOwnerId", account.id)) return true;
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return std::move(orgs).take_error();
  const json::value* org = store::find_doc_by_id(*orgs, company_id);
  return org && text_member_is(*org, "ownerId", account.id);
}

Result<SessionContext> require_session(const store::AppState& app, const SessionState& session) {
  auto account = session_user(app, session);
  if (!account) return err("Not signed in");
  auto company = user_company_id(*account, app);
  if (!company) return std::move(company).take_error();
  return SessionContext{std::move(*account), std::move(company).value()};
}

Result<SessionContext> require_org_owner(const store::AppState& app, const SessionState& session) {
  auto ctx = require_session(app, session);
  if (!ctx) return ctx;
  auto owner = is_org_owner(ctx->account, app, ctx->companyId);
  if (!owner) return std::move(owner).take_error();
  if (!*owner) return err("Only the organisation owner can perform this action");
  return ctx;
}

bool user_doc_in_org(const json::value& user_doc, std::string_view org_id) {
  if (store::doc_in_org(user_doc, org_id)) return true;
  for (const char* key : {"public_metadata", "publicMetadata", "private_metadata"}) {
    const json::value* m = json::find(user_doc, key);
    if (m && m->is_object() && text_member_is(*m, "companyId", org_id)) return true;
  }
  return false;
}

}  // namespace vk::auth
