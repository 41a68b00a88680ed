// The company a person of no company yet (a new account, or one waiting to
// join another company or declined there) creates for themself.
#pragma once

#include <string>

#include "auth/account.hpp"
#include "json/json.hpp"

namespace vk::orgs {

// True when the account has no company by the access guards' rules, over
// the `users` documents the caller has read.
bool has_no_company(const auth::OfflineUser& account, const json::array& users);

// Links the account to the company it has just created, as an owner's
// sign-up does: the account's companyId, the owner marks and the company in
// its metadata; the join-request keys (pendingCompanyId, pendingCompanyName,
// joinRequestStatus) and any granted modules go. The caller writes the
// account and refreshes its users mirror from it, so the next sign-in keeps
// the link.
void link_new_owner(auth::OfflineUser& account, const std::string& company_id, const std::string& company_name);

}  // namespace vk::orgs
