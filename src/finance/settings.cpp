/*
 * Reads and saves an organisation's settings, with a built-in default standing in until something
 * is stored. Both entry points resolve the organisation from the session first, and a save also
 * requires its owner. stored_settings then decides the path: a stored row is returned or patched
 * by its `_id`; otherwise the default is returned, or becomes the base of the first row.
 */
#include "finance/settings.hpp"

#include "accounting/owned_keys.hpp"
#include "accounting/settings.hpp"
#include "auth/guards.hpp"
#include "finance/collections.hpp"
#include "finance/org.hpp"
#include "store/docs.hpp"
#include "store/time.hpp"

namespace vk::finance {

namespace {

constexpr const char* kDefaultFinanceSettings = R"({
  "defaultCurrency": "USD",
  "accountCategories": [
    {"id": "cash", "name": "Cash", "slug": "cash", "enabled": true},
    {"id": "bank", "name": "Bank", "slug": "bank", "enabled": true},
    {"id": "other", "name": "Other", "slug": "other", "enabled": true}
  ],
  "paymentTypes": [
    {"id": "tuition-fees", "name": "Tuition Fees", "enabled": true},
    {"id": "transport", "name": "Transport", "enabled": true},
    {"id": "uniform-fee", "name": "Uniform Fee", "enabled": true},
    {"id": "general-sale", "name": "General Sale", "enabled": true},
    {"id": "supplies", "name": "Supplies", "enabled": true},
    {"id": "services", "name": "Services", "enabled": true},
    {"id": "misc", "name": "Miscellaneous", "enabled": true}
  ]
})";

// The first row counts if the organisation has several.
std::optional<json::value> stored_settings(const store::AppState& app, std::string_view org_id) {
  auto docs = store::list_org_docs(app, kFinanceSettings, org_id);
  if (!docs || docs->empty()) return std::nullopt;
  return docs->front();
}

}  // namespace

json::object default_finance_settings() {
  // A text that fails to parse gives an empty object and no error, so an edit to
  // kDefaultFinanceSettings must stay valid JSON.
  auto parsed = json::parse(kDefaultFinanceSettings);
  return parsed && parsed->is_object() ? parsed->get_object() : json::object();
}

Result<json::object> get_finance_settings(const store::AppState& app, const auth::SessionState& session,
                                          const std::optional<std::string>& org_id) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  if (auto stored = stored_settings(app, org->org); stored && stored->is_object()) return stored->get_object();
  json::object settings = default_finance_settings();
  settings["orgId"] = json::value(org->org);
  return settings;
}

Result<bool> update_finance_settings(const store::AppState& app, const auth::SessionState& session,
                                     const std::optional<std::string>& org_id, const json::value& settings) {
  auto org = resolve_request_org(app, session, org_id);
  if (!org) return std::move(org).take_error();
  auto owner = auth::is_org_owner(org->ctx.account, app, org->org);
  if (!owner) return std::move(owner).take_error();
  if (!*owner) return err(accounting::kOwnerOnly);
  if (!settings.is_object()) return err("Invalid finance settings");
  // Owned keys are dropped before either path. Both paths then set orgId and updatedAt after the
  // page's values are in place, so the ones made here win.
  json::object patch = accounting::without_owned_keys(settings.get_object(), accounting::PatchKind::Settings);

  if (auto stored = stored_settings(app, org->org)) {
    auto id = store::doc_id(*stored);
    if (!id) return err("Invalid finance settings row");
    patch["orgId"] = json::value(org->org);
    patch["updatedAt"] = json::value(store::now_iso());
    auto updated = store::update_org_doc(app, kFinanceSettings, org->org, *id, patch);
    if (!updated) return std::move(updated).take_error();
    return true;
  }

  json::object doc = default_finance_settings();
  // The overlay works by top-level key: saving only defaultCurrency keeps the default lists, while
  // a saved paymentTypes replaces that whole list.
  for (const auto& kv : patch) doc[kv.key()] = kv.value();
  doc["orgId"] = json::value(org->org);
  doc["createdAt"] = json::value(store::now_iso());
  doc["updatedAt"] = json::value(store::now_iso());
  auto inserted = store::insert_doc(app, kFinanceSettings, org->org, std::move(doc));
  if (!inserted) return std::move(inserted).take_error();
  return true;
}

}  // namespace vk::finance
