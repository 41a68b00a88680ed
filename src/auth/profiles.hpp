// The device's profiles: whether it has accounts, the profile picker's list
// (PublicProfile, no password digest), the organisations one can ask to join
// (CompanySummary), and the owner's device-wide account list and removal.
// Texts are the JSON replies; a failure refuses the call.
#pragma once

#include <string>
#include <string_view>

#include "auth/account.hpp"
#include "auth/session_state.hpp"
#include "bridge/reply.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::auth {

// {id, email, username?, firstName?, lastName?, companyId?, companyName?,
//  displayName, initials, loginIdentifier} in that order.
json::object public_profile(const OfflineUser& account);

Result<bool> has_users(const store::AppState& app);
Result<std::string> list_public_profiles(const store::AppState& app);
// {id, name, createdByUserId} of every orgs document with an id and a text name.
Result<std::string> list_companies(const store::AppState& app);
// Owner only: every account of the device as AuthUser.
Result<std::string> list_offline_users(const store::AppState& app, const SessionState& session);
// Owner only, and only accounts of the owner's own company.
Result<bridge::ApiResponse> delete_offline_account(const store::AppState& app, const SessionState& session,
                                                   std::string_view user_id);

// Whether the account belongs to (or asked to join) the company.
bool account_in_company(const OfflineUser& account, std::string_view company_id);

}  // namespace vk::auth
