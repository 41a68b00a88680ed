// Whether a local account may become a member of a company by a join
// request: never an account that owns a company or is already linked to
// another company (its link would be overwritten).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "auth/account.hpp"

namespace vk::join_requests {

// The refusal text, or none when the account may join.
std::optional<std::string> membership_conflict(const auth::OfflineUser& account, std::string_view company_id);

}  // namespace vk::join_requests
