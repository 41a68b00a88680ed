/*
 * Decides whether an account is without a company and rewrites an account in memory as the owner
 * of a new one. create_org uses the first answer to choose whether to do the second; storing the
 * changed account is left to it.
 */
#include "orgs/own_company.hpp"

#include "auth/guards.hpp"

namespace vk::orgs {

bool has_no_company(const auth::OfflineUser& account, const json::array& users) {
  return !auth::linked_company(account) && !auth::listed_company(account, users);
}

void link_new_owner(auth::OfflineUser& account, const std::string& company_id, const std::string& company_name) {
  // Metadata that is not an object is replaced by an empty one; otherwise its other keys survive.
  json::object meta = account.metadata.is_object() ? account.metadata.get_object() : json::object();
  for (const char* key : {"pendingCompanyId", "pendingCompanyName", "joinRequestStatus", "allowedModules"})
    meta.erase(key);
  meta["companyId"] = company_id;
  meta["companyName"] = company_name;
  meta["companyOwnerId"] = account.id;
  meta["onCompleteSetup"] = true;
  meta["role"] = "owner";
  account.companyId = company_id;
  account.metadata = json::value(std::move(meta));
}

}  // namespace vk::orgs
