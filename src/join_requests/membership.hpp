// Whether a local account may become a member of a company by a join
// request: never an account that owns a company or is already linked to
// another company (its link would be overwritten).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/account.hpp"
#include "auth/accounts.hpp"
#include "core/result.hpp"
#include "store/paths.hpp"

namespace vk::join_requests {

// The refusal text, or none when the account may join.
std::optional<std::string> membership_conflict(const auth::OfflineUser& account, std::string_view company_id);

// Tells a person waiting to join the company how the request stands: the
// account's metadata "joinRequestStatus" ("pending" or "rejected"), which the
// session user carries. Accounts not waiting for that company stay as they
// are. The caller writes the accounts with the request it goes with.
// The same change on the accounts in memory; whether any account changed.
bool note_request_status_in(auth::Accounts& accounts, std::string_view user_id, std::string_view company_id,
                            std::string_view status);

}  // namespace vk::join_requests
