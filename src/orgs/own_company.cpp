#include "orgs/own_company.hpp"

#include "auth/guards.hpp"

namespace vk::orgs {

Result<bool> has_no_company(const store::AppState& app, const auth::OfflineUser& account) {
  auto company = auth::user_company_id(account, app);
  if (company) return false;
  if (company.error() == "No company linked to this account") return true;
  return std::move(company).take_error();
}

void link_new_owner(auth::OfflineUser& account, const std::string& company_id, const std::string& company_name) {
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
