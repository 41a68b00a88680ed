#include "auth/guards.hpp"

#include "auth/session.hpp"
#include "auth/session_user.hpp"
#include "auth/user_doc.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"

namespace vk::auth {


Result<std::string> user_company_id(const OfflineUser& account, const store::AppState& app) {
  if (auto linked = linked_company(account)) return std::move(*linked);
  auto users = store::read_docs_shared(app, "users");
  if (!users) return std::move(users).take_error();
  if (auto listed = listed_company(account, **users)) return std::move(*listed);
  return err("No company linked to this account");
}

std::optional<std::string> listed_company(const OfflineUser& account, const json::array& users) {
  for (const auto& doc : users) {
    if (!user_doc_matches(doc, account.id)) continue;
    const json::value* org = json::find(doc, "orgId");
    if (!org) continue;
    // An empty id text names no company, so a later document may still.
    if (auto id = store::record_id_text(*org); id && !id->empty()) return *id;
  }
  return std::nullopt;
}

std::optional<std::string> linked_company(const OfflineUser& account) {
  if (account.companyId && !account.companyId->empty()) return *account.companyId;
  if (const auto* c = json::find_string(account.metadata, "companyId"); c && !c->empty()) return std::string(*c);
  return std::nullopt;
}

Result<bool> is_org_owner(const OfflineUser& account, const store::AppState& app, std::string_view company_id) {
  // An owner owns one organisation: the record's ownerId decides when the
  // organisation's record names one. The owner marks of the account's
  // metadata count only for the company the account is linked to, and only
  // when no record says otherwise; on their own they would make the owner
  // of one organisation the owner of any other.
  const bool claims = owner_by_metadata(account) && linked_company(account) == company_id;
  auto orgs = store::read_docs_shared(app, "orgs");
  if (!orgs) {
    if (claims) return true;
    return std::move(orgs).take_error();
  }
  if (const json::value* org = store::find_doc_by_id(**orgs, company_id)) {
    const json::value* owner = json::find(*org, "ownerId");
    if (owner && owner->is_string() && !owner->get_string().empty()) return owner->get_string() == account.id;
  }
  return claims;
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
