/*
 * Decides before a handler runs whether its right is met, giving no text to allow it and a refusal
 * text to stop it. The session file is followed first, then the right's access picks the check,
 * which leans on the guards or on the session's account.
 */
#include "auth/rights_gate.hpp"

#include "auth/guards.hpp"
#include "auth/session.hpp"
#include "auth/session_user.hpp"

namespace vk::auth {

namespace {

// Must equal the text of require_org_owner letter for letter, since owner_may recognises that
// refusal by comparing it.
constexpr std::string_view kOwnerOnly = "Only the organisation owner can perform this action";

std::optional<std::string> refusal(const Status& s) {
  if (s) return std::nullopt;
  return s.error();
}

Status owner_may(const store::AppState& app, const SessionState& session, const bridge::Right& right) {
  auto owner = require_org_owner(app, session);
  if (owner) return {};
  if (owner.error() == kOwnerOnly && !right.owner_refusal.empty()) return err(std::string(right.owner_refusal));
  return err(owner.error());
}

Status member_may(const store::AppState& app, const SessionState& session, const bridge::Right& right) {
  auto ctx = require_session(app, session);
  if (!ctx) return err(ctx.error());
  auto owner = is_org_owner(ctx->account, app, ctx->companyId);
  if (!owner) return err(owner.error());
  // An owner passes before the module list is read, so needs no assigned modules.
  if (*owner) return {};
  for (std::string_view module : right.modules)
    if (!module.empty() && assigned_module(ctx->account, module)) return {};
  return err(bridge::module_not_enabled(right.modules[0]));
}

}  // namespace

std::optional<std::string> check_right(const bridge::Right& right, const bridge::States& states) {
  const auto* app = states.get<store::AppState>();
  auto* session = states.get<SessionState>();
  // Without the states the handler's own binding refuses.
  if (!app || !session) return std::nullopt;
  follow_session_file(store::secrets_dir(*app), *session);
  switch (right.access) {
    case bridge::Right::Access::NoSession:
      return std::nullopt;
    case bridge::Right::Access::SignedIn:
      // session_user also needs the account itself, so a live session whose account was removed is
      // refused.
      if (!session_user(*app, *session)) return std::string("Not signed in");
      return std::nullopt;
    case bridge::Right::Access::Owner:
      return refusal(owner_may(*app, *session, right));
    case bridge::Right::Access::Module:
      return refusal(member_may(*app, *session, right));
  }
  return std::string("Not signed in");
}

}  // namespace vk::auth
