// What sign-in, sign-up and the current-user query answer:
//   AuthResult {user: AuthUser, sessionUser: SessionUser}
// AuthUser is the account without its password digest (declared order,
// absent fields left out). SessionUser is the page's user object; its
// publicMetadata is the account metadata completed with role, companyOwnerId,
// onCompleteSetup, companyId, companyName and allowedModules (the owner gets
// every module of ALL_MODULES).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "auth/account.hpp"
#include "json/json.hpp"

namespace vk::auth {

inline constexpr std::array<std::string_view, 18> ALL_MODULES = {
    "dashboard", "finance", "inventory", "procurement", "hr",   "tasks",         "crm",     "it",  "helpdesk",
    "currency",  "audit",   "admin",     "reports",     "logs", "notifications", "payroll", "pos", "cashier"};

// The owner marks of the metadata: role "owner", or companyOwnerId = own id.
bool owner_by_metadata(const OfflineUser& account);

// Whether the module is the account's own: listed in its metadata's
// allowedModules; the dashboard is every member's.
bool assigned_module(const OfflineUser& account, std::string_view module);
// Whether the account may use the module: the owner every module, any other
// account its assigned ones.
bool account_may_use(const OfflineUser& account, std::string_view module);

void write_auth_user(json::Writer& w, const OfflineUser& account);
std::string auth_user_text(const OfflineUser& account);
json::value public_user(const OfflineUser& account);
std::string auth_result_text(const OfflineUser& account);

// Time text of whole seconds since 1970.
std::string iso_from_secs(std::int64_t secs);

}  // namespace vk::auth
