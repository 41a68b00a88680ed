/*
 * Settles whose data an analytics request may count and which money flags go with it, then
 * supplies the document lists and all-time books behind the figures.
 */
#include "analytics/scope.hpp"

#include "auth/guards.hpp"
#include "auth/session_user.hpp"
#include "store/docs.hpp"

namespace vk::analytics {

Scope resolve_scope(const store::AppState& app, const auth::SessionState& session,
                    const std::optional<std::string>& requested) {
  Scope s;
  auto ctx = auth::require_session(app, session);
  if (!ctx) {
    s.error = ctx.error();
    return s;
  }
  // A request that names no organisation goes on with the session's own company; a refused one
  // returns before org and the flags are set.
  if (requested && *requested != ctx->companyId) {
    s.kind = Scope::Kind::OtherOrg;
    return s;
  }
  s.kind = Scope::Kind::Org;
  s.org = ctx->companyId;
  s.finance = auth::account_may_use(ctx->account, "finance");
  // The finance right covers takings too, so "pos" is asked for only when finance is denied.
  s.takings = s.finance || auth::account_may_use(ctx->account, "pos");
  return s;
}

store::OrgDocs org_docs(const store::AppState& app, std::string_view collection, std::string_view org) {
  auto docs = store::view_org_docs(app, collection, org);
  if (!docs) return {};
  return std::move(docs).value();
}

finance::PeriodBooks all_time_books(const finance::PeriodSources& sources) {
  return finance::period_books(sources, finance::Window{});
}

}  // namespace vk::analytics
