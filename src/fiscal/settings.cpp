/*
 * Keeps an organisation's fiscal settings and day state as records in two collections, each read
 * whole, searched by organisation and written back whole. Loads hand out copies, so a change lasts
 * only once it goes through save_fiscal_state, which swaps the record, or upsert_org_record, which
 * merges into it. The command bodies at the end check the session first, then load or patch.
 */
#include "fiscal/settings.hpp"

#include "auth/guards.hpp"
#include "fiscal/config.hpp"
#include "fiscal/read.hpp"
#include "store/file.hpp"
#include "store/time.hpp"

namespace vk::fiscal {

namespace {

bool is_org_record(const json::value& doc, std::string_view org_id) {
  const auto* org = json::find_string(doc, "orgId");
  return org && *org == org_id;
}

// The pointer reaches into `docs`, so writing through it changes the array in place. It must not
// be used after the array grows; callers append only when nothing was found.
json::value* find_org_record(json::array& docs, std::string_view org_id) {
  for (auto& d : docs)
    if (is_org_record(d, org_id)) return &d;
  return nullptr;
}

// Gives an error when the collection cannot be read, an empty optional when there is no record,
// else a copy. Callers must test both layers before dereferencing.
Result<std::optional<json::object>> load_org_record(const store::AppState& app, std::string_view collection,
                                                    std::string_view org_id) {
  auto docs = store::read_docs(app, collection);
  if (!docs) return std::move(docs).take_error();
  if (json::value* d = find_org_record(*docs, org_id)) return std::optional<json::object>(d->get_object());
  return std::optional<json::object>();
}

json::object first_settings(std::string_view org_id) {
  json::object s;
  s["orgId"] = org_id;
  s["enabled"] = false;
  s["environment"] = "test";
  s["deviceId"] = 0;
  s["deviceSerialNo"] = "";
  s["certificatePem"] = "";
  s["privateKeyPem"] = "";
  s["deviceModelName"] = "VarkonaPOS";
  s["deviceModelVersion"] = "v1";
  s["receiptCurrency"] = "USD";
  s["taxInclusive"] = true;
  s["updatedAt"] = store::now_iso();
  return s;
}

}  // namespace

Result<std::optional<json::object>> load_fiscal_settings(const store::AppState& app, std::string_view org_id) {
  return load_org_record(app, kSettingsCollection, org_id);
}

json::object default_fiscal_state(std::string_view org_id) {
  json::object s;
  s["orgId"] = org_id;
  s["fiscalDayNo"] = 0;
  s["fiscalDayStatus"] = kDayClosed;
  s["receiptCounter"] = 0;
  s["receiptGlobalNo"] = 0;
  s["fiscalDayCounters"] = json::array();
  s["updatedAt"] = store::now_iso();
  return s;
}

Result<json::object> load_fiscal_state(const store::AppState& app, std::string_view org_id) {
  auto record = load_org_record(app, kStateCollection, org_id);
  // A failed read must stay an error: falling back to the default would hand out zero counters for
  // an organisation whose counters may already have advanced.
  if (!record) return std::move(record).take_error();
  if (*record) return std::move(**record);
  return default_fiscal_state(org_id);
}

Status save_fiscal_state(const store::AppState& app, const json::value& state) {
  const auto* org = json::find_string(state, "orgId");
  if (!org) return err("Missing orgId in fiscal state");
  auto docs = store::read_docs(app, kStateCollection);
  if (!docs) return std::move(docs).take_error();
  // The record is overwritten in place and keeps its position; a key absent from `state` is gone
  // afterwards, unlike in upsert_org_record.
  if (json::value* d = find_org_record(*docs, *org)) *d = state;
  else docs->push_back(state);
  return store::write_docs(app, kStateCollection, *docs);
}

Status upsert_org_record(const store::AppState& app, std::string_view collection, std::string_view org_id,
                         const json::object& fields) {
  auto docs = store::read_docs(app, collection);
  if (!docs) return std::move(docs).take_error();
  if (json::value* d = find_org_record(*docs, org_id)) {
    json::object& record = d->get_object();
    // Only the top level is merged: {a: 1, b: 2} with fields {b: 3} becomes {a: 1, b: 3}, while a
    // nested object is replaced whole. No key can be removed this way.
    for (const auto& [k, v] : fields) record[k] = v;
  } else {
    json::object record = fields;
    // Set after the copy, so the argument wins over an `orgId` inside `fields`.
    record["orgId"] = org_id;
    docs->emplace_back(std::move(record));
  }
  return store::write_docs(app, collection, *docs);
}

std::string settings_environment(const json::object& settings) {
  return member_text(settings, "environment").value_or("test");
}

std::int64_t settings_device_id(const json::object& settings) { return member_whole(settings, "deviceId").value_or(0); }

std::string state_day_status(const json::object& state) {
  return member_text(state, "fiscalDayStatus").value_or(kDayClosed);
}

FiscalDeviceCredentials fiscal_device_credentials(const json::object& settings) {
  return FiscalDeviceCredentials{member_text(settings, "certificatePem").value_or(""),
                                 member_text(settings, "privateKeyPem").value_or(""),
                                 member_text(settings, "deviceModelName"), member_text(settings, "deviceModelVersion")};
}

// The flags are read from the untouched input and the secrets erased from the copy. A new secret
// setting must be erased here too, because every other key passes through.
json::object settings_view(const json::object& settings) {
  json::object view = settings;
  view["hasCertificate"] = member_has_text(settings, "certificatePem");
  view["hasPrivateKey"] = member_has_text(settings, "privateKeyPem");
  view["hasActivationKey"] = member_has_text(settings, "activationKey");
  view.erase("certificatePem");
  view.erase("privateKeyPem");
  view.erase("activationKey");
  return view;
}

Result<auth::SessionContext> require_fiscal_owner(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_org_owner(app, session);
  // The refusal is recognised by its exact wording, so this literal must match the guard's text;
  // other errors pass through unchanged.
  if (!ctx && ctx.error() == "Only the organisation owner can perform this action")
    return err("Only the organisation owner can change fiscal settings");
  return ctx;
}

Status store_settings_patch(const store::AppState& app, std::string_view org_id, const json::value& patch) {
  auto stored = load_fiscal_settings(app, org_id);
  if (!stored) return std::move(stored).take_error();
  json::object record = *stored ? std::move(**stored) : first_settings(org_id);
  // The record's organisation is the caller's alone: a patch never names
  // another one beside it.
  if (patch.is_object())
    for (const auto& [k, v] : patch.get_object())
      if (k != "orgId" && k != "companyId") record[k] = v;
  // A verification address from a patch or a sync is kept only when it is an absolute https address.
  if (const json::value* qr = record.if_contains("qrUrl")) {
    // The address is judged against the environment after the merge, so a patch changing both is
    // checked with the new one. This also runs for a stored `qrUrl` the patch does not mention; a
    // value that is not text counts as none.
    auto given = qr->is_string() ? std::optional<std::string>(std::string(qr->get_string())) : std::nullopt;
    record["qrUrl"] = usable_qr_url(given, settings_environment(record));
  }
  record["orgId"] = org_id;
  record["updatedAt"] = store::now_iso();
  return upsert_org_record(app, kSettingsCollection, org_id, record);
}

// Needs a session but not the owner. Without stored settings `settings` is null, while `state` is
// still an object, the default one.
Result<json::value> get_fiscal_settings(const store::AppState& app, const auth::SessionState& session) {
  auto ctx = auth::require_session(app, session);
  if (!ctx) return std::move(ctx).take_error();
  auto settings = load_fiscal_settings(app, ctx->companyId);
  if (!settings) return std::move(settings).take_error();
  auto state = load_fiscal_state(app, ctx->companyId);
  if (!state) return std::move(state).take_error();
  json::object data;
  data["settings"] = *settings ? json::value(settings_view(**settings)) : json::value(nullptr);
  data["state"] = std::move(*state);
  return json::value(std::move(data));
}

Result<json::value> update_fiscal_settings(const store::AppState& app, const auth::SessionState& session,
                                           const json::value& patch) {
  auto ctx = require_fiscal_owner(app, session);
  if (!ctx) return std::move(ctx).take_error();
  if (auto stored = store_settings_patch(app, ctx->companyId, patch); !stored) return std::move(stored).take_error();
  // Reads the merged record back, because the patch alone does not show whether a certificate was
  // stored earlier. The save is already done, so a failed read answers null instead of an error.
  auto settings = load_fiscal_settings(app, ctx->companyId);
  if (!settings || !*settings) return json::value(nullptr);
  const json::object& s = **settings;
  bool waits = member_true(s, "enabled") && !(member_has_text(s, "certificatePem") && member_has_text(s, "privateKeyPem"));
  if (!waits) return json::value(nullptr);
  return json::value(json::object{{"notice", kSalesWaitForDevice}});
}

}  // namespace vk::fiscal
