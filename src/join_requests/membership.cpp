#include "join_requests/membership.hpp"

#include "auth/session_user.hpp"
#include "json/json.hpp"

namespace vk::join_requests {

std::optional<std::string> membership_conflict(const auth::OfflineUser& account, std::string_view company_id) {
  if (auth::owner_by_metadata(account)) return "User already owns a company";
  auto linked_elsewhere = [&](std::string_view linked) { return !linked.empty() && linked != company_id; };
  if (account.companyId && linked_elsewhere(*account.companyId)) return "User already belongs to another company";
  if (const auto* c = json::find_string(account.metadata, "companyId"); c && linked_elsewhere(*c))
    return "User already belongs to another company";
  return std::nullopt;
}

}  // namespace vk::join_requests
