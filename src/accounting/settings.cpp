/*
 * Reads and changes the one settings document an organisation keeps. Reading falls back to
 * built-in defaults that are returned but not stored. Changing goes through the owner check and
 * the amount check, then the merge that save_accounting_settings stores; patched_settings builds
 * the merged document without writing it, for a caller that stores it itself. Seeding comes before
 * each read, so that a new organisation's document can be found.
 */
#include "accounting/settings.hpp"

#include "accounting/chart.hpp"
#include "accounting/org.hpp"
#include "accounting/owned_keys.hpp"
#include "json/amounts.hpp"
#include "store/docs.hpp"
#include "store/file.hpp"
#include "store/time.hpp"

namespace vk::accounting {

Result<json::object> get_accounting_settings(const store::AppState& app, const auth::SessionState& session,
                                             const std::optional<std::string>& org_id) {
  auto org = accounting_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  ensure_accounting_seeded(app, org->org);
  auto docs = store::list_org_docs(app, kSettingsCollection, org->org);
  if (!docs) return std::move(docs).take_error();
  if (!docs->empty() && docs->front().is_object()) return docs->front().get_object();
  return json::object{{"orgId", org->org}, {"basis", "hybrid"}, {"autoPostFromOps", true}};
}

Result<bool> update_accounting_settings(const store::AppState& app, const auth::SessionState& session,
                                        const std::string& org_id, const json::value& patch) {
  auto org = accounting_owner_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  if (auto checked = json::check_amounts(patch); !checked) return std::move(checked).take_error();
  return save_accounting_settings(app, org->org, patch);
}

// Neither this nor save_accounting_settings checks the session or the patch's amounts; the caller
// must have done both.
Result<json::object> patched_settings(const store::AppState& app, std::string_view org_id, const json::value& patch) {
  ensure_accounting_seeded(app, org_id);
  auto docs = store::read_docs_shared(app, kSettingsCollection);
  if (!docs) return std::move(docs).take_error();
  // The organisation's first document, when it is also the collection's
  // first with its `_id` (the one a write by `_id` replaces).
  const json::value* current = nullptr;
  for (const auto& d : **docs)
    if (store::doc_in_org(d, org_id)) {
      current = &d;
      break;
    }
  auto id = current ? store::doc_id(*current) : std::nullopt;
  // The pointers are compared, not the ids: if another organisation's earlier document has the
  // same `_id`, the lookup returns that one and the merge is refused.
  if (!id || store::find_doc_by_id(**docs, *id) != current || !current->is_object()) return err("Document not found");
  json::object doc(current->get_object(), boost::json::storage_ptr());  // out of the cache's arena
  // The merge is one level deep: patching {"a":{"x":1,"y":2}} with {"a":{"x":3}} leaves
  // {"a":{"x":3}}. A patch that is not an object changes nothing but the stamps below.
  if (patch.is_object())
    for (const auto& kv : without_owned_keys(patch.get_object(), PatchKind::Settings)) doc[kv.key()] = kv.value();
  doc["orgId"] = json::value(org_id);
  doc["updatedAt"] = json::value(store::now_iso());
  return doc;
}

Result<bool> save_accounting_settings(const store::AppState& app, std::string_view org_id, const json::value& patch) {
  ensure_accounting_seeded(app, org_id);
  auto docs = store::list_org_docs(app, kSettingsCollection, org_id);
  if (!docs) return std::move(docs).take_error();
  if (docs->empty()) return err("Document not found");
  auto id = store::doc_id(docs->front());
  if (!id) return err("Document not found");

  json::object changes;
  if (patch.is_object()) changes = without_owned_keys(patch.get_object(), PatchKind::Settings);
  // Set after the patch is copied in, so these two values win over anything the patch holds under
  // the same keys.
  changes["orgId"] = json::value(org_id);
  changes["updatedAt"] = json::value(store::now_iso());
  auto updated = store::update_org_doc(app, kSettingsCollection, org_id, *id, changes);
  if (!updated) return std::move(updated).take_error();
  return true;
}

}  // namespace vk::accounting
