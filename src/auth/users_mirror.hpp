// The account's mirror document in the `users` collection, rewritten at
// every sign-in and sign-up so that the modules which list people by
// organisation find the account:
//   clerkId, email, firstName|null, fullName, id, lastName|null, metadata,
//   orgId (account companyId, else metadata companyId, else null),
//   publicMetadata (= metadata), role (metadata role, else the stored one,
//   else "user"), createdAt (kept when present, else the account's sign-up
//   time; now for a new entry of an account without one).
// The first document whose `id` is the account id is updated in place and
// keeps its other keys (the profile's username, phone and imageUrl among
// them, also those inside its metadata); otherwise a new one is appended.
#pragma once

#include "auth/account.hpp"
#include "core/result.hpp"
#include "json/json.hpp"
#include "store/paths.hpp"

namespace vk::auth {

Status sync_user_record(const store::AppState& app, const OfflineUser& account);
// The same change on the documents in memory.
void mirror_user_record(json::array& users, const OfflineUser& account);

}  // namespace vk::auth
