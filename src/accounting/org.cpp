/*
 * Settles which organisation a command may touch, in steps that each stop at the first failure.
 * The session is resolved first, because its company is the value the requested id is compared
 * with; the owner test comes last, on the organisation already accepted.
 */
#include "accounting/org.hpp"

namespace vk::accounting {

Result<std::string> pick_org(const auth::SessionContext& ctx, const std::optional<std::string>& requested,
                             std::string_view refusal) {
  // With no id given there is nothing to compare, so the session's own company is the answer.
  if (!requested) return ctx.companyId;
  if (*requested != ctx.companyId) return err(std::string(refusal));
  return *requested;
}

Result<OrgSession> session_org(const store::AppState& app, const auth::SessionState& session,
                               const std::optional<std::string>& requested, std::string_view refusal) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto org = pick_org(*ctx, requested, refusal);
  if (!org) return std::move(org).take_error();
  return OrgSession{std::move(ctx).value(), std::move(org).value()};
}

Result<OrgSession> accounting_org(const store::AppState& app, const auth::SessionState& session,
                                  const std::optional<std::string>& requested) {
  return session_org(app, session, requested, kForbidden);
}

Result<OrgSession> accounting_owner_org(const store::AppState& app, const auth::SessionState& session,
                                        const std::optional<std::string>& requested) {
  auto org = accounting_org(app, session, requested);
  if (!org) return org;
  auto owner = auth::is_org_owner(org->ctx.account, app, org->org);
  // A lookup that fails passes on its own error; kOwnerOnly is kept for a lookup that answered no.
  if (!owner) return std::move(owner).take_error();
  if (!*owner) return err(kOwnerOnly);
  return org;
}

}  // namespace vk::accounting
