// The checks every module makes first. They only answer; they never write.
//   require_session:   "Not signed in", then "No company linked to this account".
//   require_org_owner: the same, then "Only the organisation owner can perform this action".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/account.hpp"
#include "auth/session_state.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::auth {

struct SessionContext {
  OfflineUser account;    // as just read from the accounts file
  std::string companyId;  // the organisation the account works in
};

Result<SessionContext> require_session(const store::AppState& app, const SessionState& session);
Result<SessionContext> require_org_owner(const store::AppState& app, const SessionState& session);

Result<std::string> user_company_id(const OfflineUser& account, const store::AppState& app);
// The company the account itself is linked to (its companyId, else its
// metadata's), as user_company_id reads it before any users document.
std::optional<std::string> linked_company(const OfflineUser& account);
// The company of the account's first users document naming one.
std::optional<std::string> listed_company(const OfflineUser& account, const json::array& users);
// Whether the account owns that organisation: the ownerId of its record in
// `orgs`; when the record is missing or names no owner, the account's owner
// marks (role "owner" or companyOwnerId) for the company it is linked to.
Result<bool> is_org_owner(const OfflineUser& account, const store::AppState& app, std::string_view company_id);
bool user_doc_in_org(const json::value& user_doc, std::string_view org_id);

}  // namespace vk::auth
