/*
 * Works out which organisations the signed-in owner holds and narrows data to them. owned_orgs
 * gathers the ids first; scope and has_account then test documents and accounts against that set.
 * own_collection_text uses scope to open a collection file, drop the other documents and encrypt
 * the rest again.
 */
#include "backup/owned_orgs.hpp"

#include <vector>

#include "store/crypto.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/filters.hpp"
#include "system/org_scope.hpp"

namespace vk::backup {

store::BelongsToOrg OwnedOrgs::scope(std::string_view collection) const {
  std::vector<store::BelongsToOrg> each;
  for (const auto& org : orgs) each.push_back(system::org_scope(collection, org));
  // The list of tests is moved into the returned function; captured by reference it would dangle
  // once scope returns.
  return [each = std::move(each)](const json::value& d) {
    for (const auto& belongs : each)
      if (belongs(d)) return true;
    return false;
  };
}

bool OwnedOrgs::has_account(const auth::OfflineUser& account) const {
  if (account.id == owner_id) return true;
  // The account's company is its companyId when it has one (as the session
  // reads it); the metadata's only otherwise, or an account of another
  // organisation could come in under an owned company's name.
  if (account.companyId && !account.companyId->empty()) return orgs.count(*account.companyId) > 0;
  const auto* company = json::find_string(account.metadata, "companyId");
  return company && orgs.count(std::string(*company));
}

Result<OwnedOrgs> owned_orgs(const store::AppState& app, const auth::SessionContext& owner) {
  OwnedOrgs out;
  out.owner_id = owner.account.id;
  // Put in before the records are read, so the owner's company counts even when no record names
  // the owner.
  out.orgs.insert(owner.companyId);
  auto orgs = store::read_docs(app, "orgs");
  if (!orgs) return err(orgs.error());
  for (const auto& org : *orgs) {
    auto id = store::doc_id(org);
    if (id && store::member_text_equals(org, "ownerId", owner.account.id)) out.orgs.insert(*id);
  }
  return out;
}

Result<std::string> own_collection_text(const OwnedOrgs& owned, std::string_view collection,
                                        std::string_view file_name, std::string text) {
  if (system::is_device_wide_collection(collection)) return text;
  const std::string aad = std::string(store::kDbName) + ":" + std::string(file_name);
  auto docs = store::decode_collection_file(text, aad);
  if (!docs) return err(docs.error());
  const auto belongs = owned.scope(collection);
  json::array own;
  for (auto& d : *docs)
    if (belongs(d)) own.push_back(std::move(d));
  // Uses the same additional data as the decoding above, because a reader derives it from the file
  // name.
  return store::encrypt_collection(own, aad);
}

}  // namespace vk::backup
