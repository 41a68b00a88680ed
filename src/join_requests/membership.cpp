/*
 * Decides whether a local account may be linked to a company, and keeps the asker's own note of
 * how the request stands. Neither function reads or writes a file: they work on accounts the
 * caller has loaded.
 */
#include "join_requests/membership.hpp"

#include "auth/accounts.hpp"
#include "auth/session_user.hpp"
#include "auth/user_doc.hpp"
#include "json/json.hpp"

namespace vk::join_requests {

std::optional<std::string> membership_conflict(const auth::OfflineUser& account, std::string_view company_id) {
  if (auth::owner_by_metadata(account)) return "User already owns a company";
  // An empty link counts as none. For company "c1", a link of "" or "c1" passes and "c2" is
  // refused.
  auto linked_elsewhere = [&](std::string_view linked) { return !linked.empty() && linked != company_id; };
  if (account.companyId && linked_elsewhere(*account.companyId)) return "User already belongs to another company";
  if (const auto* c = json::find_string(account.metadata, "companyId"); c && linked_elsewhere(*c))
    return "User already belongs to another company";
  return std::nullopt;
}

bool note_request_status_in(auth::Accounts& accounts, std::string_view user_id, std::string_view company_id,
                            std::string_view status) {
  auth::OfflineUser* account = auth::find_account_by_id(accounts, user_id);
  if (!account || !account->metadata.is_object()) return false;
  if (!auth::text_member_is(account->metadata, "pendingCompanyId", company_id)) return false;
  // The change is made on a copy so that it can be compared with what is there: noting "pending"
  // twice returns false the second time, and the caller then has no accounts to stage.
  json::value meta = account->metadata;
  meta.get_object()["joinRequestStatus"] = status;
  if (meta == account->metadata) return false;  // nothing to write
  account->metadata = std::move(meta);
  return true;
}

}  // namespace vk::join_requests
