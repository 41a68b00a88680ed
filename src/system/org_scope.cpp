/*
 * Decides which documents of a collection an organisation may see and replace. org_scope returns
 * that test as a function chosen by the collection's name, and claim_for_org applies the same test
 * to the documents of a write. A claim passes, stamps or refuses but never drops a document, so a
 * success holds as many as came in.
 */
#include "system/org_scope.hpp"

#include "auth/guards.hpp"
#include "store/docs.hpp"

namespace vk::system {

namespace {

bool names_an_org(const json::value& doc) {
  return json::find(doc, "orgId") != nullptr || json::find(doc, "companyId") != nullptr;
}

// A user entry that names a company anywhere: at the top level or in one of
// its metadata objects.
bool user_names_an_org(const json::value& doc) {
  if (names_an_org(doc)) return true;
  for (const char* key : {"public_metadata", "publicMetadata", "private_metadata"}) {
    const json::value* m = json::find(doc, key);
    if (!m || !m->is_object()) continue;
    const json::value* company = json::find(*m, "companyId");
    // An empty or non-text companyId in the metadata names no company.
    if (company && company->is_string() && !company->get_string().empty()) return true;
  }
  return false;
}

}  // namespace

bool is_device_wide_collection(std::string_view collection) { return collection == "currencies"; }

store::BelongsToOrg org_scope(std::string_view collection, std::string org_id) {
  if (is_device_wide_collection(collection)) return [](const json::value&) { return true; };
  if (collection == "users")
    return [org = std::move(org_id)](const json::value& d) { return !d.is_object() || auth::user_doc_in_org(d, org); };
  if (collection == "orgs")
    return [org = std::move(org_id)](const json::value& d) {
      auto id = store::doc_id(d);
      return !d.is_object() || (id && *id == org) || store::doc_in_org(d, org);
    };
  return [org = std::move(org_id)](const json::value& d) { return !d.is_object() || store::doc_in_org(d, org); };
}

Result<json::array> claim_for_org(std::string_view collection, json::array docs, std::string_view org_id) {
  // Runs before the device-wide return, so the rule holds for those collections too.
  for (const auto& d : docs)
    if (store::names_two_orgs(d)) return err(store::kTwoOrgs);
  if (is_device_wide_collection(collection)) return docs;
  const auto belongs = org_scope(collection, std::string(org_id));
  // An orgs record outside the caller's scope is refused rather than stamped, and a user without a
  // company is passed on unchanged.
  const bool stamp = collection != "users" && collection != "orgs";
  for (auto& d : docs) {
    if (!d.is_object() || belongs(d)) continue;
    // A person of no company (not yet joined anywhere) is nobody's to guard.
    if (collection == "users" && !user_names_an_org(d)) continue;
    if (stamp && !names_an_org(d)) {
      d.get_object()["orgId"] = org_id;
      continue;
    }
    return err(kOtherOrgDocument);
  }
  return docs;
}

}  // namespace vk::system
