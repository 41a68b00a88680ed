/*
 * Both functions pass finance's refusal text to accounting::session_org; session_company requests
 * no organisation, so its callers always work in the account's own company.
 */
#include "finance/org.hpp"

namespace vk::finance {

Result<accounting::OrgSession> resolve_request_org(const store::AppState& app, const auth::SessionState& session,
                                                   const std::optional<std::string>& requested) {
  return accounting::session_org(app, session, requested, kOtherOrganization);
}

Result<accounting::OrgSession> session_company(const store::AppState& app, const auth::SessionState& session) {
  return accounting::session_org(app, session, std::nullopt, kOtherOrganization);
}

}  // namespace vk::finance
